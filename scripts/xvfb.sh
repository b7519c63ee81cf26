#!/bin/sh
# Runs a command on a fresh virtual X display with Mesa's software renderer, so that GL
# tests see the same driver on every machine and open no window on the user's desktop.
# -noreset: by default the server resets when its last client leaves, and a viewer that
# connects during the reset fails to open the display.
# usage: scripts/xvfb.sh COMMAND [ARG...]
set -eu
export LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@"
