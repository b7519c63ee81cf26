#!/bin/sh
# Runs a command on the current X display, or on a virtual one when there is none.
# usage: scripts/with-display.sh COMMAND [ARG...]
set -eu
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec "$(dirname "$0")/xvfb.sh" "$@"
