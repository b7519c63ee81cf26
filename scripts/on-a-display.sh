#!/bin/sh
# The launcher of the tests that open windows: runs one test on a display no other test is
# using at the same time, so that windows never overlap (a covered window reads back another's
# pixels) and each test has the keyboard's focus to itself. Under scripts/xvfb.sh the displays
# are its SV_DISPLAY_SLOTS; elsewhere the one display of DISPLAY, taken in turn.
# The lock is held by the test's own process (descriptor 9) until it ends.
# usage: scripts/on-a-display.sh TEST [ARG...]
set -eu
# Listing a binary's tests opens no window.
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac
slots=${SV_DISPLAY_SLOTS:-}
locks=${SV_DISPLAY_LOCKS:-${TMPDIR:-/tmp}}
if [ -z "$slots" ]; then
    [ -n "${DISPLAY:-}" ] || exec "$@"
    slots="$DISPLAY=${XAUTHORITY:-}"
fi
while :; do
    for slot in $slots; do
        display=${slot%%=*}
        lock="$locks/sv-display-$(echo "$display" | tr -c 'A-Za-z0-9\n' '_').lock"
        exec 9>>"$lock"
        if flock -n 9; then
            DISPLAY=$display
            export DISPLAY
            [ -z "${slot#*=}" ] || { XAUTHORITY=${slot#*=}; export XAUTHORITY; }
            exec "$@"
        fi
        exec 9>&-
    done
    sleep 0.05
done
