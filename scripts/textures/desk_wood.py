#!/usr/bin/env python3
"""Makes the desk top's wood textures: a tileable grain picture and its normal map (OpenGL
convention, green up), 1024 x 1024 PNG, with nothing but the Python standard library.

    python3 scripts/textures/desk_wood.py [size]

writes assets/textures/wood_table_001/wood_table_001_diff_1k.png and ..._nor_gl_1k.png.
Every pattern uses whole periods across the tile, so the picture repeats without seams.
"""
import math
import os
import random
import struct
import sys
import zlib

TAU = 2.0 * math.pi
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "textures", "wood_table_001")


def write_png(path, size, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def periodic_noise(n, octaves, rng):
    """1D noise of n samples that wraps round: a sum of sines of whole periods."""
    waves = [(k, rng.uniform(0.0, TAU), rng.uniform(0.4, 1.0) / k) for k in range(1, octaves + 1)]
    return [sum(a * math.sin(TAU * k * i / n + p) for k, p, a in waves) for i in range(n)]


def main():
    size = int(sys.argv[1]) if len(sys.argv) > 1 else 1024
    rng = random.Random(20261231)
    planks = 4          # planks across the tile, the grain running along x
    rings = 9           # growth rings per plank
    # Per plank: a shift of its rings, a tint and a slow wobble of the grain.
    plank_shift = [rng.uniform(0.0, 1.0) for _ in range(planks)]
    plank_tint = [rng.uniform(-0.06, 0.06) for _ in range(planks)]
    wobble = [periodic_noise(size, 5, rng) for _ in range(planks)]
    streaks = periodic_noise(size, 60, rng)  # fine streaks across the grain (per row)
    fleck = [rng.random() for _ in range(size * 3)]

    light = (0.78, 0.58, 0.38)
    dark = (0.50, 0.32, 0.18)
    height = [[0.0] * size for _ in range(size)]
    colour_rows = []
    for y in range(size):
        v = y / size * planks
        p = int(v) % planks
        local = v - int(v)
        seam = min(local, 1.0 - local) * size / planks  # pixels to the plank edge
        row = bytearray()
        hrow = height[y]
        s_row = streaks[y] * 0.08
        for x in range(size):
            u = x / size
            w = wobble[p][x] * 0.06 + 0.03 * math.sin(TAU * (2 * u + local))
            t = (local + w + plank_shift[p]) * rings
            ring = t - math.floor(t)
            # Early wood light, late wood dark with a sharp edge.
            g = ring ** 3 * 0.85 + 0.15 * (0.5 + 0.5 * math.sin(TAU * (7 * u + 300 * y / size)))
            g = min(1.0, max(0.0, g + s_row + (fleck[(x * 7 + y * 13) % len(fleck)] - 0.5) * 0.05))
            shade = 1.0 + plank_tint[p]
            if seam < 2.0:  # the joint between planks
                shade *= 0.55 + 0.2 * seam
            c = [min(255, max(0, int(255 * shade * (light[i] + (dark[i] - light[i]) * g)))) for i in range(3)]
            row += bytes(c)
            hrow[x] = -g * 0.6 - (0.8 if seam < 2.0 else 0.0)
        colour_rows.append(row)
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "wood_table_001_diff_1k.png"), size, colour_rows)

    # Normals from the height field with wrap-round differences: x right, green up the picture.
    strength = 2.0
    normal_rows = []
    for y in range(size):
        up = height[(y - 1) % size]
        down = height[(y + 1) % size]
        here = height[y]
        row = bytearray()
        for x in range(size):
            dx = (here[(x + 1) % size] - here[(x - 1) % size]) * strength
            dy = (up[x] - down[x]) * strength
            inv = 1.0 / math.sqrt(dx * dx + dy * dy + 1.0)
            n = (-dx * inv, -dy * inv, inv)
            row += bytes(int(127.5 + 127.5 * c) for c in n)
        normal_rows.append(row)
    write_png(os.path.join(OUT, "wood_table_001_nor_gl_1k.png"), size, normal_rows)


if __name__ == "__main__":
    main()
