#!/bin/sh
# Mutation run: each mutant of tests/mutants.txt is applied on its own to a scratch copy of
# the tree, which is rebuilt and run against the plain suite. A mutant that no test catches
# survives; the survivors are listed at the end. Not part of `make test`: it takes minutes.
# The slow tests (valgrind, the Debian package) run only for mutants that the rest let by.
# usage: scripts/mutate.sh JOBS
set -eu
jobs=${1:-3}
root=$(pwd)
table="$root/tests/mutants.txt"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/sv-mutate.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
slow='^(Memcheck|PackageTest)\.'

# The tree as git sees it, tracked files and new ones alike, without any build folder.
git ls-files --cached --others --exclude-standard -z | xargs -0 cp --parents -t "$scratch"
cmake -S "$scratch" -B "$scratch/build" -DSV_BENCH=OFF >/dev/null
echo "mutate: building the scratch copy in $scratch"
cmake --build "$scratch/build" -j "$jobs" >/dev/null

suite() {
    (cd "$scratch/build" &&
        "$root/scripts/xvfb.sh" ctest -j "$jobs" --stop-on-failure "$@" >"$scratch/ctest.log" 2>&1)
}

echo "mutate: the unmutated tree must pass first"
suite -E "$slow" || { echo "mutate: the suite fails without any mutant" >&2; exit 2; }

total=0
survivors=""
broken=""
while IFS= read -r line; do
    case "$line" in '' | '#'*) continue ;; esac
    file=${line%%[[:space:]]*}
    expr=$(echo "${line#"$file"}" | sed 's/^[[:space:]]*//')
    total=$((total + 1))
    cp "$root/$file" "$scratch/$file"
    perl -0777 -pi -e "$expr" "$scratch/$file"
    if cmp -s "$root/$file" "$scratch/$file"; then
        echo "mutant $total does not apply: $line"
        broken="$broken\n  $line"
        continue
    fi
    if ! cmake --build "$scratch/build" -j "$jobs" >"$scratch/build.log" 2>&1; then
        echo "mutant $total does not build: $line"
        broken="$broken\n  $line"
    elif suite -E "$slow" && suite -R "$slow"; then
        echo "mutant $total SURVIVES: $line"
        survivors="$survivors\n  $line"
    else
        failed=$(grep -m1 '\*\*\*' "$scratch/ctest.log" | sed 's/.*Test *#[0-9]*: \([^ ]*\).*/\1/')
        echo "mutant $total killed by ${failed:-the suite}: $line"
    fi
    cp "$root/$file" "$scratch/$file"
done <"$table"
# Leave the scratch build as the tree is, in case it is looked at before the trap.
cmake --build "$scratch/build" -j "$jobs" >/dev/null 2>&1 || true

echo
if [ -n "$broken" ]; then
    printf 'mutate: mutants to fix in tests/mutants.txt:%b\n' "$broken"
fi
if [ -n "$survivors" ]; then
    printf 'mutate: survivors of %d mutants:%b\n' "$total" "$survivors"
    exit 1
fi
echo "mutate: all $total mutants killed"
[ -z "$broken" ]
