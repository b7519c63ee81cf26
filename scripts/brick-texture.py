#!/usr/bin/env python3
"""Makes examples/brick.png, the texture of the brick example: 256 x 256 pixels, eight courses
of four bricks, every other course offset by half a brick, light mortar between them. Each
brick has a shade of its own and a little grain, from a fixed seed, so the file is the same
on every run. Only Python's standard library: the PNG is written by hand (zlib, one filter
byte a row), RGB, 8 bits.

usage: scripts/brick-texture.py [OUTPUT]    (default examples/brick.png)
"""
import random
import struct
import sys
import zlib

SIZE = 256
BRICK_W, BRICK_H = 64, 32
MORTAR = 4


def pixel(x, y, rng_shades, grain):
    course = y // BRICK_H
    offset = BRICK_W // 2 if course % 2 else 0
    column = ((x + offset) % SIZE) // BRICK_W
    bx = (x + offset) % BRICK_W
    by = y % BRICK_H
    g = grain[y * SIZE + x]
    if bx < MORTAR or by < MORTAR:
        v = 200 + g // 2
        return (v, v - 4, v - 12)
    r, gr, b = rng_shades[(course, column)]
    # The top edge of each brick a little lighter, the bottom a little darker: the light comes
    # from above, so the image shows which way is up.
    lift = 12 if by < MORTAR + 3 else (-14 if by > BRICK_H - 4 else 0)
    return tuple(max(0, min(255, c + g + lift)) for c in (r, gr, b))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "examples/brick.png"
    rng = random.Random(1234)
    shades = {}
    for course in range(SIZE // BRICK_H):
        for column in range(SIZE // BRICK_W):
            base = rng.randint(-18, 18)
            shades[(course, column)] = (150 + base, 62 + base // 2, 42 + base // 3)
    grain = [rng.randint(-10, 10) for _ in range(SIZE * SIZE)]
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            row.extend(pixel(x, y, shades, grain))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
