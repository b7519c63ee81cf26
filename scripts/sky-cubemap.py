#!/usr/bin/env python3
"""Makes examples/sky/{px,nx,py,ny,pz,nz}.png, the cube map of the chrome example: a sky that
darkens from a pale horizon to a deep blue zenith, a sun, and a checkered ground below the
horizon. Each texel's colour comes from the direction it stands for, laid out as cube-map
image sets are (the faces seen from inside the cube; side faces with their top row towards
+y, +y with its top row towards -z, -y towards +z), so the six faces join at every edge.
Only Python's standard library: the PNGs are written by hand (zlib, one filter byte a row).

usage: scripts/sky-cubemap.py [FOLDER]    (default examples/sky)
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SUN = (0.6, 0.45, -0.66)


def direction(face, sc, tc):
    """The direction of the texel at (sc, tc), both -1..1, -1 at the left and at the top."""
    return {
        "px": (1.0, -tc, -sc),
        "nx": (-1.0, -tc, sc),
        "py": (sc, 1.0, tc),
        "ny": (sc, -1.0, -tc),
        "pz": (sc, -tc, 1.0),
        "nz": (-sc, -tc, -1.0),
    }[face]


def colour(d):
    x, y, z = d
    length = math.sqrt(x * x + y * y + z * z)
    x, y, z = x / length, y / length, z / length
    if y >= 0.0:
        k = math.sqrt(y)
        sky = [200 + (40 - 200) * k, 220 + (90 - 220) * k, 240 + (180 - 240) * k]
        sun = max(0.0, x * SUN[0] + y * SUN[1] + z * SUN[2])
        glow = sun ** 400 * 255 + sun ** 8 * 40
        return tuple(int(min(255, c + glow)) for c in sky)
    # The ground plane y = -1, in squares of 0.5, fading into haze at the horizon.
    u, v = x / -y, z / -y
    light = (math.floor(u * 2) + math.floor(v * 2)) % 2 == 0
    ground = (120, 150, 90) if light else (70, 100, 55)
    haze = min(1.0, 0.15 / -y * 0.2)
    return tuple(int(g + (h - g) * haze) for g, h in zip(ground, (200, 220, 240)))


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "examples/sky"
    os.makedirs(folder, exist_ok=True)
    for face in ("px", "nx", "py", "ny", "pz", "nz"):
        rows = []
        for row in range(SIZE):
            tc = (row + 0.5) / SIZE * 2 - 1
            rows.append([colour(direction(face, (col + 0.5) / SIZE * 2 - 1, tc))
                         for col in range(SIZE)])
        write_png(os.path.join(folder, face + ".png"), rows)


if __name__ == "__main__":
    main()
