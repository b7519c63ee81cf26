#!/bin/sh
# The launcher of the tests that open windows: runs one test on a display no other test is
# using at the same time, so that windows never overlap (a covered window reads back another's
# pixels) and each test has the keyboard's focus to itself. Under scripts/xvfb.sh the displays
# are its SV_DISPLAY_SLOTS; elsewhere the one display of DISPLAY, taken in turn.
# flock holds the display's lock for as long as the test runs, and the test gets no descriptor
# of it (-o), so that a viewer the test leaves behind does not keep the display from the next.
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
# flock's status when the display is taken: one no test of ours exits with.
taken=217
while :; do
    for slot in $slots; do
        display=${slot%%=*}
        auth=${slot#*=}
        lock="$locks/sv-display-$(id -u)-$(echo "$display" | tr -c 'A-Za-z0-9\n' '_').lock"
        status=0
        if [ -n "$auth" ]; then
            flock -n -o -E "$taken" "$lock" env DISPLAY="$display" XAUTHORITY="$auth" "$@" ||
                status=$?
        else
            flock -n -o -E "$taken" "$lock" env DISPLAY="$display" "$@" || status=$?
        fi
        [ "$status" -eq "$taken" ] || exit "$status"
    done
    sleep 0.05
done
