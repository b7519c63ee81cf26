#!/bin/sh
# Opens the viewer on the bundled example pair. Without a display (a server, CI) it renders
# a frame of it to a picture instead, through EGL: no virtual X server is needed.
# usage: scripts/run.sh BUILD_DIR
set -eu
build=${1:-build}
viewer="$build/shader-viewer"
vert=examples/phong.vert
frag=examples/phong.frag

if [ -n "${DISPLAY:-}" ]; then
    exec "$viewer" "$vert" "$frag"
fi

shot="$build/frame-60.png"
echo "run: no display (DISPLAY is unset); rendering frame 60 without one"
"$viewer" --verbose --frame 60 --output "$shot" "$vert" "$frag"
echo "run: the picture: $shot"
