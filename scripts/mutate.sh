#!/bin/sh
# Mutation run: each mutant of tests/mutants.txt is applied on its own to a scratch copy of
# the tree, which is rebuilt and run against the plain suite. A mutant that no test catches
# survives; the survivors are listed at the end. Not part of `make test`: it takes minutes.
# The slow tests (valgrind, the Debian package) run only for mutants that the rest let by.
# usage: scripts/mutate.sh JOBS [TABLE]   (TABLE: tests/mutants.txt unless given)
set -eu
jobs=${1:-3}
root=$(pwd)
table=$(realpath "${2:-$root/tests/mutants.txt}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/sv-mutate.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
slow='^(Memcheck\.|PackageTest\.|package_build$)'

# The tree as git sees it, tracked files and new ones alike, without any build folder.
git ls-files --cached --others --exclude-standard -z | xargs -0 cp --parents -t "$scratch"
cmake -S "$scratch" -B "$scratch/build" -DSV_BENCH=OFF >/dev/null
echo "mutate: building the scratch copy in $scratch"
cmake --build "$scratch/build" -j "$jobs" >/dev/null

suite() {
    (cd "$scratch/build" &&
        SV_DISPLAY_COUNT="$jobs" "$root/scripts/xvfb.sh" ctest -j "$jobs" --stop-on-failure "$@" \
            >"$scratch/ctest.log" 2>&1 </dev/null)
}

echo "mutate: the unmutated tree must pass first"
suite -E "$slow" || { echo "mutate: the suite fails without any mutant" >&2; exit 2; }

total=0
killed=0
: >"$scratch/survivors"
: >"$scratch/broken"
while IFS= read -r line; do
    case "$line" in '' | '#'*) continue ;; esac
    file=${line%%[[:space:]]*}
    expr=$(printf "%s\n" "${line#"$file"}" | sed 's/^[[:space:]]*//')
    total=$((total + 1))
    cp "$root/$file" "$scratch/$file"
    perl -0777 -pi -e "$expr" "$scratch/$file"
    if cmp -s "$root/$file" "$scratch/$file"; then
        printf "mutant %d does not apply: %s\n" "$total" "$line"
        printf '  %s\n' "$line" >>"$scratch/broken"
        continue
    fi
    if ! cmake --build "$scratch/build" -j "$jobs" >"$scratch/build.log" 2>&1 </dev/null; then
        printf "mutant %d does not build: %s\n" "$total" "$line"
        printf '  %s\n' "$line" >>"$scratch/broken"
    elif suite -E "$slow" && suite -R "$slow"; then
        printf "mutant %d SURVIVES: %s\n" "$total" "$line"
        printf '  %s\n' "$line" >>"$scratch/survivors"
    else
        failed=$(grep -m1 -E '\*\*\*(Failed|Timeout|Exception)' "$scratch/ctest.log" | sed 's/.*Test *#[0-9]*: \([^ ]*\).*/\1/')
        printf "mutant %d killed by %s: %s\n" "$total" "${failed:-the suite}" "$line"
        killed=$((killed + 1))
    fi
    cp "$root/$file" "$scratch/$file"
done <"$table"

echo
echo "mutate: $killed of $total mutants killed"
status=0
if [ -s "$scratch/broken" ]; then
    echo "mutate: mutants to fix in tests/mutants.txt (they do not apply or do not build):"
    cat "$scratch/broken"
    status=2
fi
if [ -s "$scratch/survivors" ]; then
    echo "mutate: survivors:"
    cat "$scratch/survivors"
    status=1
fi
exit $status
