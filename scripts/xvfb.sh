#!/bin/sh
# Runs a command on fresh virtual X displays with Mesa's software renderer, so that GL tests
# see the same driver on every machine and open no window on the user's desktop.
# SV_DISPLAY_COUNT displays (one by default, at most 16; the suites ask for one a test run at
# once): a test that opens windows takes one of them for itself (scripts/on-a-display.sh,
# the tests' launcher), so such tests run side by side without their windows overlapping or
# sharing the keyboard's focus. The command itself runs on the first display, one more of
# its own when there are several.
# -noreset: by default the server resets when its last client leaves, and a viewer that
# connects during the reset fails to open the display.
# usage: scripts/xvfb.sh COMMAND [ARG...]
set -eu
export LIBGL_ALWAYS_SOFTWARE=1
count=${SV_DISPLAY_COUNT:-1}
[ "$count" -ge 1 ] 2>/dev/null || count=1
[ "$count" -le 16 ] || count=16
# With several, one more for the command itself and whatever it runs outside the launcher,
# so that no window of theirs covers a test's.
servers=$count
[ "$count" -eq 1 ] || servers=$((count + 1))

work=$(mktemp -d "${TMPDIR:-/tmp}/sv-displays-XXXXXX")
runs=""
cleanup() {
    # Ending each display's holder ends its xvfb-run, which ends the server.
    for holder in "$work"/holder*; do
        [ -s "$holder" ] && kill "$(cat "$holder")" 2>/dev/null || true
    done
    for pid in $runs; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Each display is started by xvfb-run (a free server number, a cookie of its own), held open
# by a client that only waits; one after another, so that each finds the last one's number
# taken.
slots=""
i=1
while [ "$i" -le "$servers" ]; do
    xvfb-run -a -f "$work/auth$i" -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
        sh -c 'echo $$ > "$2" && echo "$DISPLAY" > "$1.tmp" && mv "$1.tmp" "$1" &&
               exec sleep 86400' sh "$work/display$i" "$work/holder$i" >/dev/null 2>&1 &
    runs="$runs $!"
    waited=0
    until [ -s "$work/display$i" ]; do
        kill -0 "$!" 2>/dev/null || { echo "xvfb: display $i did not start" >&2; exit 1; }
        waited=$((waited + 1))
        [ "$waited" -le 600 ] || { echo "xvfb: display $i did not start in 60 s" >&2; exit 1; }
        sleep 0.1
    done
    slots="$slots $(cat "$work/display$i")=$work/auth$i"
    i=$((i + 1))
done

# The tests' launcher picks a free display from these (DISPLAY=XAUTHORITY pairs), and keeps
# its locks beside them.
slots=${slots# }
first=${slots%% *}
[ "$servers" -eq 1 ] || slots=${slots#* }
SV_DISPLAY_SLOTS=$slots
SV_DISPLAY_LOCKS=$work
export SV_DISPLAY_SLOTS SV_DISPLAY_LOCKS
DISPLAY=${first%%=*}
XAUTHORITY=${first#*=}
export DISPLAY XAUTHORITY
# In the background, so that an interrupt or a TERM reaches the command at once and the
# displays are ended after it.
"$@" &
command=$!
trap 'kill -TERM "$command" 2>/dev/null || true' INT TERM
status=0
wait "$command" || status=$?
# A signal ends wait early: wait again for the command's own end.
while kill -0 "$command" 2>/dev/null; do
    wait "$command" || status=$?
done
exit "$status"
