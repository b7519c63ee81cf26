#!/bin/sh
# Makes the pictures of the README and docs/ with the viewer itself, on a virtual display:
# for the classic pairs a screenshot of the window after it has animated for a moment, for
# the others a frame rendered to a file.
# usage: scripts/screenshots.sh BUILD_DIR OUTPUT_DIR
set -eu
build=${1:-build}
out=${2:-docs}
mkdir -p "$out"
SV_BUILD="$build" SV_OUT="$out" scripts/xvfb.sh sh -c '
    # The uniforms' panel over the annotated example, open from the first frame.
    "$SV_BUILD/shader-viewer" --panel --size 480x320 examples/rings.frag &
    viewer=$!
    "$SV_BUILD/tools/sv-screenshot" "$viewer" "$SV_OUT/panel.png" 1500
    kill "$viewer"
    wait "$viewer" 2>/dev/null || true
    echo "screenshots: $SV_OUT/panel.png"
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
    # A model with its texture, and a full-window effect on the quad (small: it is all
    # gradients, which compress poorly).
    "$SV_BUILD/shader-viewer" --frame 60 --output "$SV_OUT/vase.png" --mesh examples/vase.obj \
        --texture bricks=examples/brick.png examples/brick.vert examples/brick.frag
    echo "screenshots: $SV_OUT/vase.png"
    "$SV_BUILD/shader-viewer" --frame 40 --output "$SV_OUT/crate.png" --mesh examples/crate.obj \
        --uniform 'bricks=@material diffuse' examples/brick.vert examples/brick.frag
    echo "screenshots: $SV_OUT/crate.png"
    "$SV_BUILD/shader-viewer" --frame 120 --size 250x250 --output "$SV_OUT/ripple.png" \
        --mesh quad examples/ripple.vert examples/ripple.frag
    echo "screenshots: $SV_OUT/ripple.png"
    # The procedural example: a noise volume and a ramp from its uniforms file.
    "$SV_BUILD/shader-viewer" --uniforms examples/marble.uniforms --frame 40 \
        --output "$SV_OUT/marble.png" examples/marble.vert examples/marble.frag
    echo "screenshots: $SV_OUT/marble.png"
    # The modern tutorial pair: its own attribute locations and the world-space sources.
    "$SV_BUILD/shader-viewer" --mesh cube --attribute aPos=@position \
        --attribute aNormal=@normal --attribute aTexCoord=@texcoord \
        --uniforms examples/cube.uniforms --frame 40 --output "$SV_OUT/cube.png" \
        examples/cube.vert examples/cube.frag
    echo "screenshots: $SV_OUT/cube.png"
    # The fragment-only examples, side by side in the README: a mainImage effect over an image,
    # and a feedback buffer after four seconds.
    "$SV_BUILD/shader-viewer" --frame 90 --size 250x250 --output "$SV_OUT/lens.png" \
        --texture iChannel0=examples/brick.png examples/lens.frag
    echo "screenshots: $SV_OUT/lens.png"
    "$SV_BUILD/shader-viewer" --frame 240 --size 250x250 --output "$SV_OUT/trails.png" \
        --buffer A=examples/trails-buffer.frag --uniform "iChannel0=@buffer A" examples/trails.frag
    echo "screenshots: $SV_OUT/trails.png"
    "$SV_BUILD/shader-viewer" --frame 75 --size 250x250 --output "$SV_OUT/sound-bars.png" \
        --audio examples/beat.wav --uniform iChannel0=@audio examples/sound-bars.frag
    echo "screenshots: $SV_OUT/sound-bars.png"
    # The stages beyond the pair: a geometry stage over a model, a tessellated shape.
    "$SV_BUILD/shader-viewer" --frame 30 --size 250x250 --output "$SV_OUT/hairs.png" \
        --stage examples/hairs.geom --mesh examples/vase.obj examples/hairs.vert examples/hairs.frag
    echo "screenshots: $SV_OUT/hairs.png"
    "$SV_BUILD/shader-viewer" --frame 30 --size 250x250 --output "$SV_OUT/bumps.png" \
        --mesh sphere --stage examples/bumps.tesc --stage examples/bumps.tese \
        examples/bumps.vert examples/bumps.frag
    echo "screenshots: $SV_OUT/bumps.png"'
