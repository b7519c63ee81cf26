#!/bin/sh
# Opens the viewer on the bundled example pair. Without a display (a server, CI) it runs
# on a virtual one for a few seconds instead and saves a screenshot of the window.
# usage: scripts/run.sh BUILD_DIR
set -eu
build=${1:-build}
viewer="$build/shader-viewer"
vert=examples/phong.vert
frag=examples/phong.frag

if [ -n "${DISPLAY:-}" ]; then
    exec "$viewer" "$vert" "$frag"
fi

shot="$build/screenshot.png"
echo "run: no display (DISPLAY is unset); running the viewer on a virtual display for 3 seconds"
SV_VIEWER="$viewer" SV_VERT="$vert" SV_FRAG="$frag" SV_SHOT="$shot" SV_SCREENSHOT="$build/tools/sv-screenshot" \
    scripts/xvfb.sh sh -c '
        "$SV_VIEWER" "$SV_VERT" "$SV_FRAG" &
        viewer=$!
        status=0
        "$SV_SCREENSHOT" "$viewer" "$SV_SHOT" 3000 || status=$?
        kill "$viewer" 2>/dev/null || true
        wait "$viewer" 2>/dev/null || true
        exit $status'
echo "run: screenshot of the window: $shot"
