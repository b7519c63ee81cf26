#!/bin/sh
# Makes the README's pictures with the viewer itself: each example pair on a virtual
# display, one screenshot of its window after it has animated for a moment.
# usage: scripts/screenshots.sh BUILD_DIR OUTPUT_DIR
set -eu
build=${1:-build}
out=${2:-docs}
mkdir -p "$out"
SV_BUILD="$build" SV_OUT="$out" scripts/xvfb.sh sh -c '
    for pair in phong wobble toon; do
        "$SV_BUILD/shader-viewer" "examples/$pair.vert" "examples/$pair.frag" &
        viewer=$!
        "$SV_BUILD/tools/sv-screenshot" "$viewer" "$SV_OUT/$pair.png" 1500
        kill "$viewer"
        wait "$viewer" 2>/dev/null || true
        echo "screenshots: $SV_OUT/$pair.png"
    done
    # A pair written for other programs, its uniforms set from a file: one frame, rendered.
    "$SV_BUILD/shader-viewer" --frame 30 --output "$SV_OUT/mandelbrot.png" \
        --uniforms examples/mandelbrot.uniforms examples/mandelbrot.vert examples/mandelbrot.frag
    echo "screenshots: $SV_OUT/mandelbrot.png"
    # The textured example, with its image: a frame rendered to a file.
    "$SV_BUILD/shader-viewer" --texture bricks=examples/brick.png --frame 40 \
        --output "$SV_OUT/brick.png" examples/brick.vert examples/brick.frag
    echo "screenshots: $SV_OUT/brick.png"
    "$SV_BUILD/shader-viewer" --cubemap "sky=examples/sky/{}.png" --frame 40 \
        --output "$SV_OUT/chrome.png" examples/chrome.vert examples/chrome.frag
    echo "screenshots: $SV_OUT/chrome.png"
    # The procedural example: a noise volume and a ramp from its uniforms file.
    "$SV_BUILD/shader-viewer" --uniforms examples/marble.uniforms --frame 40 \
        --output "$SV_OUT/marble.png" examples/marble.vert examples/marble.frag
    echo "screenshots: $SV_OUT/marble.png"
    # The modern tutorial pair: its own attribute locations and the world-space sources.
    "$SV_BUILD/shader-viewer" --mesh cube --attribute aPos=@position \
        --attribute aNormal=@normal --attribute aTexCoord=@texcoord \
        --uniforms examples/cube.uniforms --frame 40 --output "$SV_OUT/cube.png" \
        examples/cube.vert examples/cube.frag
    echo "screenshots: $SV_OUT/cube.png"'
