#!/usr/bin/python3
"""Makes the game's tileable ground, wall, wood and tree textures, 1024 x 1024, with numpy.

    /usr/bin/python3 scripts/assets/textures.py [name ...]

Each set is a colour picture "<name>_diff_1k.jpg", a normal map "<name>_nor_gl_1k.jpg" (OpenGL
convention: green points up the picture) and a roughness map "<name>_rough_1k.jpg" under
assets/textures/<name>/ (the grass set keeps its "Grass004_1K-JPG_*" names; the tree's leaves
are an RGBA picture). Every pattern is periodic over the tile (spectral noise, cells and
stamps all wrap round), so the pictures repeat without seams.

The desk wood set (wood_table_001) has its own script, scripts/textures/desk_wood.py.
"""
import math
import os
import sys

import numpy as np
from PIL import Image

N = 1024
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "textures")


# ------------------------------------------------------------------ periodic building blocks

def noise(rng, scale, beta=2.0, aspect=(1.0, 1.0)):
    """Tileable fractal noise in 0..1: white noise shaped in frequency space. `scale` is the
    feature size in pixels; aspect stretches features along x and y."""
    f = np.fft.fftfreq(N)
    fx, fy = np.meshgrid(f * aspect[0], f * aspect[1])
    r = np.sqrt(fx * fx + fy * fy)
    r[0, 0] = 1.0
    spectrum = np.fft.fft2(rng.standard_normal((N, N)))
    shape = r ** (-beta / 2.0) * np.exp(-(r * scale) ** 2)
    shape[0, 0] = 0.0
    out = np.real(np.fft.ifft2(spectrum * shape))
    out -= out.min()
    return out / max(out.max(), 1e-9)


def cells(rng, grid, jitter=0.9):
    """Tileable Voronoi over a grid x grid jittered lattice: (F1, F2, cell id), distances in
    cell units."""
    pts = (rng.random((grid, grid, 2)) - 0.5) * jitter + 0.5
    y, x = np.mgrid[0:N, 0:N] * (grid / N)
    cx, cy = np.floor(x).astype(int), np.floor(y).astype(int)
    f1 = np.full((N, N), 9.0)
    f2 = np.full((N, N), 9.0)
    ident = np.zeros((N, N), int)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            gx, gy = cx + dx, cy + dy
            p = pts[gy % grid, gx % grid]
            d = np.hypot(gx + p[..., 0] - x, gy + p[..., 1] - y)
            cid = (gy % grid) * grid + (gx % grid)
            closer = d < f1
            f2 = np.where(closer, f1, np.minimum(f2, d))
            ident = np.where(closer, cid, ident)
            f1 = np.where(closer, d, f1)
    return f1, f2, ident


def stamp(target, mask_target, cx, cy, rx, ry, angle, value, soft=1.5, shape="ellipse"):
    """Paints an ellipse (or a pointed leaf) into target, wrapping round the tile edges."""
    R = int(max(rx, ry)) + 3
    ys = (np.arange(int(cy) - R, int(cy) + R + 1)) % N
    xs = (np.arange(int(cx) - R, int(cx) + R + 1)) % N
    oy, ox = np.mgrid[int(cy) - R:int(cy) + R + 1, int(cx) - R:int(cx) + R + 1]
    dx, dy = ox - cx, oy - cy
    c, s = math.cos(angle), math.sin(angle)
    u = (dx * c + dy * s) / rx
    v = (-dx * s + dy * c) / ry
    if shape == "leaf":
        v = v / np.clip(1.0 - u * u, 0.05, 1.0) ** 0.5
    d = np.sqrt(u * u + v * v)
    a = np.clip((1.0 - d) * min(rx, ry) / soft, 0.0, 1.0)
    idx = np.ix_(ys, xs)
    if target.ndim == 3:
        target[idx] = target[idx] * (1 - a[..., None]) + np.asarray(value) * a[..., None]
    else:
        target[idx] = target[idx] * (1 - a) + value * a
    if mask_target is not None:
        mask_target[idx] = np.maximum(mask_target[idx], a)
    return a


def ramp(t, stops):
    """Colour ramp: stops are (position, "#rrggbb")."""
    pos = np.array([p for p, _ in stops])
    cols = np.array([[int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5)] for _, h in stops])
    out = np.empty(t.shape + (3,))
    for k in range(3):
        out[..., k] = np.interp(t, pos, cols[:, k])
    return out


def normal_map(h, strength):
    """Normals of a height field, OpenGL convention (green up)."""
    dx = (np.roll(h, -1, 1) - np.roll(h, 1, 1)) * 0.5 * strength
    drow = (np.roll(h, -1, 0) - np.roll(h, 1, 0)) * 0.5 * strength
    n = np.stack([-dx, drow, np.ones_like(h)], -1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    return n * 0.5 + 0.5


def save(name, stem, colour, height, strength, rough, names=None):
    d = os.path.join(OUT, name)
    os.makedirs(d, exist_ok=True)
    files = names or {"diff": f"{stem}_diff_1k.jpg", "nor": f"{stem}_nor_gl_1k.jpg",
                      "rough": f"{stem}_rough_1k.jpg"}
    img = lambda a: Image.fromarray((np.clip(a, 0, 1) * 255 + 0.5).astype(np.uint8))  # noqa: E731
    img(colour).save(os.path.join(d, files["diff"]), quality=82, optimize=True)
    img(normal_map(height, strength)).save(os.path.join(d, files["nor"]), quality=85, optimize=True)
    img(rough).convert("L").save(os.path.join(d, files["rough"]), quality=80, optimize=True)
    print(f"TEXTURE {name}")


def running_bond(x, y, rows, per):
    """Cells in rows, each row shifted by half a cell: every pixel's row and column and its
    position inside its cell, in pixels."""
    ch, cw = N / rows, N / per
    row = np.floor(y / ch).astype(int)
    xs = x + (row % 2) * cw / 2
    return row % rows, np.floor(xs / cw).astype(int) % per, xs % cw, y % ch


def grid_coords():
    y, x = np.mgrid[0:N, 0:N]
    return x.astype(float), y.astype(float)


# ------------------------------------------------------------------ the sets

def white_plaster_02(rng):
    n1, n2, n3 = noise(rng, 3), noise(rng, 20), noise(rng, 120, beta=2.6)
    h = 0.35 * n1 + 0.35 * n2 + 0.3 * n3
    col = ramp(0.6 * n3 + 0.4 * n2, [(0, "#d9d2c4"), (0.5, "#ebe6dc"), (1, "#f6f3ec")])
    col *= (0.96 + 0.06 * n1)[..., None]
    save("white_plaster_02", "white_plaster_02", col, h, 6.0, 0.8 + 0.15 * n1)


def brick_wall_001(rng):
    x, y = grid_coords()
    rows, per = 16, 8
    bh, bw = N / rows, N / per
    row, col_i, fx, fy = running_bond(x, y, rows, per)
    m = 6.0
    edge = np.minimum(np.minimum(fx, bw - fx), np.minimum(fy, bh - fy))
    brick = np.clip((edge - m * 0.5) / 3.0, 0, 1)
    tone = rng.random((rows, per))[row, col_i]
    n1, n2 = noise(rng, 2), noise(rng, 14)
    bc = ramp(0.6 * tone + 0.4 * n2, [(0, "#7a3826"), (0.5, "#a24e34"), (1, "#c07050")])
    mc = ramp(n1, [(0, "#a8a090"), (1, "#c8c0b0")])
    col = bc * brick[..., None] + mc * (1 - brick[..., None])
    col *= (0.9 + 0.15 * n1)[..., None]
    h = brick * (0.8 + 0.2 * np.sqrt(np.clip(edge / 12, 0, 1))) + 0.15 * n1
    save("brick_wall_001", "brick_wall_001", col, h, 18.0, 0.75 + 0.2 * (1 - brick) + 0.05 * n1)


def clay_roof_tiles(rng):
    x, y = grid_coords()
    rows, per = 8, 8
    th, tw = N / rows, N / per
    row, ci, fu, fv = running_bond(x, y, rows, per)
    u, v = fu / tw, fv / th
    # Each tile's lower end is rounded; below the curve the next row's tile shows.
    end = 0.78 + 0.22 * np.sqrt(np.clip(1 - (2 * u - 1) ** 2, 0, 1))
    below = v > end
    row2, ci2, fu2, _ = running_bond(x, y + th, rows, per)
    row, ci = np.where(below, row2, row), np.where(below, ci2, ci)
    u = np.where(below, fu2 / tw, u)
    v = np.where(below, v - 1.0, v)
    arch = np.sin(np.pi * u) ** 0.7
    lip = np.clip(v * 1.1 + 0.2, 0, 1)          # each tile rises towards its lower end
    h = arch * (0.3 + 0.7 * lip)
    shade = np.where(below, 0.55 + 0.45 * np.clip(-v * 6, 0, 1), 1.0)
    shade *= 0.75 + 0.25 * arch
    tone = rng.random((rows, per))[row, ci]
    n1, n2 = noise(rng, 2), noise(rng, 30)
    col = ramp(0.5 * tone + 0.3 * n2 + 0.2 * arch, [(0, "#8a3a22"), (0.5, "#b0573a"), (1, "#cf7a52")])
    col *= (shade * (0.9 + 0.12 * n1))[..., None]
    save("clay_roof_tiles", "clay_roof_tiles", col, h + 0.05 * n1, 14.0, 0.7 + 0.2 * n1)


def planks(rng, name, count, vertical, stops, joints=True):
    x, y = grid_coords()
    pw = N / count
    board = np.floor(y / pw).astype(int)
    fy = y % pw
    offs = rng.random(count) * N
    seg = N / 2
    xx = (x + offs[board]) % N
    piece = np.floor(xx / seg).astype(int)
    fx = xx % seg
    gap = np.minimum(fy, pw - fy)
    edge = np.clip((gap - 2.0) / 3.0, 0, 1)
    if joints:
        edge = edge * np.clip((np.minimum(fx, seg - fx) - 1.5) / 2.0, 0, 1)
    tone = rng.random((count, 2))[board, piece]
    g1 = noise(rng, 3, aspect=(16.0, 1.0))
    g2 = noise(rng, 12, aspect=(8.0, 1.0))
    grain = 0.5 + 0.5 * np.sin((fy + 40 * g2) * 0.35 + tone * 20)
    n = noise(rng, 2)
    col = ramp(0.45 * tone + 0.3 * g1 + 0.25 * grain * 0.6, stops)
    col *= (0.35 + 0.65 * edge)[..., None] * (0.94 + 0.1 * n)[..., None]
    h = edge * (0.8 + 0.1 * g1 + 0.1 * grain) + 0.05 * n
    rough = 0.75 + 0.2 * g1
    if vertical:  # boards standing up, as on a fence
        col, h, rough = col.transpose(1, 0, 2), h.T, rough.T
    save(name, name, col, h, 14.0, rough)


def forest_ground_04(rng):
    soil = noise(rng, 6)
    big = noise(rng, 90, beta=2.5)
    col = ramp(0.6 * soil + 0.4 * big, [(0, "#2e2116"), (0.5, "#4a3624"), (1, "#6a5238")])
    h = 0.5 * soil + 0.3 * big
    mask = np.zeros((N, N))
    litter = [("#7a5a30",), ("#8a6a3a",), ("#5a4a2a",), ("#6a4a28",), ("#4f5a2c",)]
    for _ in range(900):
        c = np.array([int(litter[rng.integers(len(litter))][0][i:i + 2], 16) / 255 for i in (1, 3, 5)])
        c *= rng.uniform(0.7, 1.1)
        L = rng.uniform(8, 26)
        stamp(col, mask, rng.uniform(0, N), rng.uniform(0, N), L, L * rng.uniform(0.3, 0.5),
              rng.uniform(0, math.pi), c, shape="leaf")
    for _ in range(60):  # twigs
        L = rng.uniform(20, 60)
        stamp(col, mask, rng.uniform(0, N), rng.uniform(0, N), L, 2.2, rng.uniform(0, math.pi),
              np.array([0.33, 0.25, 0.17]))
    h = h + 0.5 * mask
    save("forest_ground_04", "forest_ground_04", col, h, 10.0, 0.95 - 0.15 * mask)


def stones(rng, name, grid, stops, ground_stops, fill, strength, ground_scale=3):
    f1, f2, ident = cells(rng, grid)
    tone = rng.random(grid * grid)[ident]
    edge = f2 - f1
    stone = np.clip((edge - (1 - fill)) / 0.12, 0, 1)
    dome = np.sqrt(np.clip(edge / 0.6, 0, 1))
    g = noise(rng, ground_scale)
    n = noise(rng, 1.5)
    ground = ramp(g, ground_stops)
    sc = ramp(0.7 * tone + 0.3 * n, stops)
    col = sc * stone[..., None] + ground * (1 - stone[..., None])
    col *= (0.75 + 0.25 * dome)[..., None]
    h = stone * dome * 0.9 + 0.2 * g * (1 - stone) + 0.05 * n
    save(name, name, col, h, strength, 0.9 - 0.25 * stone * tone)


def grass004(rng):
    base = noise(rng, 40, beta=2.4)
    col = ramp(base, [(0, "#2f4f1c"), (0.5, "#45702a"), (1, "#5e8a34")])
    h = 0.3 * base
    mask = np.zeros((N, N))
    for _ in range(5000):
        L = rng.uniform(10, 26)
        c = ramp(np.array(rng.random()), [(0, "#3a6020"), (0.6, "#5a8a30"), (1, "#88a848")])
        stamp(col, mask, rng.uniform(0, N), rng.uniform(0, N), L, 1.8,
              math.pi / 2 + rng.uniform(-0.5, 0.5), c, soft=1.0, shape="leaf")
    h = h + 0.6 * mask
    n = noise(rng, 1.2)
    col *= (0.9 + 0.15 * n)[..., None]
    save("Grass004", "Grass004", col, h, 8.0, 0.85 + 0.1 * n,
         names={"diff": "Grass004_1K-JPG_Color.jpg", "nor": "Grass004_1K-JPG_NormalGL.jpg",
                "rough": "Grass004_1K-JPG_Roughness.jpg"})


def precast_stone_paving(rng):
    x, y = grid_coords()
    per = 4
    sw = N / per
    ix, iy = np.floor(x / sw).astype(int), np.floor(y / sw).astype(int)
    fx, fy = x % sw, y % sw
    edge = np.minimum(np.minimum(fx, sw - fx), np.minimum(fy, sw - fy))
    slab = np.clip((edge - 5) / 3.0, 0, 1)
    bevel = np.clip(edge / 14.0, 0, 1)
    tone = rng.random((per, per))[iy, ix]
    n1, n2, n3 = noise(rng, 1.5), noise(rng, 8), noise(rng, 60)
    col = ramp(0.5 * tone + 0.3 * n3 + 0.2 * n2, [(0, "#8a857a"), (0.5, "#a8a294"), (1, "#c2bcae")])
    joint = ramp(n2, [(0, "#4a4638"), (1, "#5e6a40")])
    col = col * slab[..., None] + joint * (1 - slab[..., None])
    col *= (0.88 + 0.16 * n1)[..., None]
    h = slab * (0.7 + 0.3 * bevel) + 0.08 * n1 + 0.05 * n2
    save("precast_stone_paving", "precast_stone_paving", col, h, 16.0, 0.85 + 0.1 * n1)


def leaf_litter(rng, name, ground, leaf_cols, count, size, wet=0.0):
    g1, g2 = noise(rng, 5), noise(rng, 70, beta=2.5)
    col = ramp(0.5 * g1 + 0.5 * g2, ground)
    mask = np.zeros((N, N))
    h = 0.3 * g1 + 0.2 * g2
    for _ in range(count):
        c = np.array([int(leaf_cols[rng.integers(len(leaf_cols))][i:i + 2], 16) / 255 for i in (1, 3, 5)])
        c = c * rng.uniform(0.75, 1.1)
        L = rng.uniform(*size)
        cx, cy, a = rng.uniform(0, N), rng.uniform(0, N), rng.uniform(0, 2 * math.pi)
        stamp(col, mask, cx, cy, L, L * rng.uniform(0.35, 0.55), a, c, shape="leaf")
        stamp(col, None, cx, cy, L * 0.9, 1.0, a, c * 0.6)  # midrib
    h = h + 0.5 * mask
    rough = 0.9 - 0.1 * mask
    if wet > 0:
        puddle = np.clip((g2 - 0.6) * 4, 0, 1) * wet
        col *= (1 - 0.35 * puddle)[..., None]
        rough = rough - 0.5 * puddle
    save(name, name, col, h, 10.0, rough)


def jacaranda_tree(rng):
    d = os.path.join(OUT, "jacaranda_tree")
    os.makedirs(d, exist_ok=True)
    fiss = noise(rng, 3, aspect=(1.0, 14.0))
    plates = noise(rng, 14, aspect=(1.0, 4.0))
    n = noise(rng, 1.5)
    bark = 0.55 * plates + 0.45 * fiss
    col = ramp(bark, [(0, "#2e2620"), (0.45, "#5a4c40"), (0.8, "#7a6a5a"), (1, "#9a8a78")])
    col *= (0.9 + 0.15 * n)[..., None]
    Image.fromarray((np.clip(col, 0, 1) * 255).astype(np.uint8)).save(
        os.path.join(d, "jacaranda_tree_trunk_diff_1k.jpg"), quality=82, optimize=True)
    Image.fromarray((normal_map(bark, 12.0) * 255).astype(np.uint8)).save(
        os.path.join(d, "jacaranda_tree_trunk_nor_gl_1k.jpg"), quality=85, optimize=True)

    # Leaf sprays: fern-like compound leaves laid out over the three card rectangles the
    # tree picks from (u, v, width, height, in picture fractions from the top left).
    rgba = np.zeros((N, N, 3))
    alpha = np.zeros((N, N))
    sprays = [(0.15, 0.0, 0.85, 0.48), (0.0, 0.33, 0.45, 0.4), (0.25, 0.58, 0.75, 0.42)]
    greens = ["#3f6a2a", "#4f7a30", "#5f8a38", "#6a9a40"]
    for (u, v, w, hgt) in sprays:
        x0, y0, x1, y1 = u * N, v * N, (u + w) * N, (v + hgt) * N
        for s in range(5):
            bx = rng.uniform(x0 + 0.2 * (x1 - x0), x1 - 0.2 * (x1 - x0))
            by = y1 - 14
            ang = -math.pi / 2 + rng.uniform(-0.7, 0.7)
            L = rng.uniform(0.55, 0.85) * (y1 - y0)
            steps = 14
            for k in range(steps):
                t = k / steps
                px = bx + math.cos(ang) * L * t
                py = by + math.sin(ang) * L * t
                if not (x0 + 6 < px < x1 - 6 and y0 + 6 < py < y1 - 6):
                    break
                stamp(rgba, alpha, px, py, L / steps * 0.7, 2.5, ang, np.array([0.3, 0.35, 0.18]))
                for side in (-1, 1):
                    la = ang + side * 1.1
                    ll = (x1 - x0) * 0.06 * (1.0 - 0.5 * t) + 6
                    cx = px + math.cos(la) * ll * 0.8
                    cy = py + math.sin(la) * ll * 0.8
                    if x0 + ll < cx < x1 - ll and y0 + ll < cy < y1 - ll:
                        g = greens[rng.integers(len(greens))]
                        c = np.array([int(g[i:i + 2], 16) / 255 for i in (1, 3, 5)]) * rng.uniform(0.85, 1.15)
                        stamp(rgba, alpha, cx, cy, ll, ll * 0.33, la, c, shape="leaf")
            if rng.random() < 0.5:  # a blossom cluster near the tip
                for _ in range(6):
                    cx = bx + math.cos(ang) * L * 0.9 + rng.uniform(-18, 18)
                    cy = by + math.sin(ang) * L * 0.9 + rng.uniform(-18, 18)
                    if x0 + 10 < cx < x1 - 10 and y0 + 10 < cy < y1 - 10:
                        stamp(rgba, alpha, cx, cy, 7, 7, 0, np.array([0.62, 0.48, 0.85]))
    a = (np.clip(alpha, 0, 1) * 255).astype(np.uint8)
    out = np.dstack([(np.clip(rgba, 0, 1) * 255).astype(np.uint8), a])
    Image.fromarray(out, "RGBA").save(os.path.join(d, "jacaranda_leaves_rgba_1k.png"), optimize=True)
    print("TEXTURE jacaranda_tree")


SETS = {
    "white_plaster_02": white_plaster_02,
    "brick_wall_001": brick_wall_001,
    "clay_roof_tiles": clay_roof_tiles,
    "wood_floor_deck": lambda rng: planks(rng, "wood_floor_deck", 8, False,
                                          [(0, "#7a5434"), (0.5, "#9a6e46"), (1, "#b88a5e")]),
    "brown_planks_05": lambda rng: planks(rng, "brown_planks_05", 6, True,
                                          [(0, "#4a3222"), (0.5, "#6a4a30"), (1, "#85603e")], joints=False),
    "forest_ground_04": forest_ground_04,
    "gravelly_sand": lambda rng: stones(rng, "gravelly_sand", 40,
                                        [(0, "#8a7a62"), (0.5, "#a8947a"), (1, "#c8b89a")],
                                        [(0, "#b09a74"), (1, "#d2bf98")], 0.45, 8.0),
    "Grass004": grass004,
    "precast_stone_paving": precast_stone_paving,
    "brown_mud_leaves_01": lambda rng: leaf_litter(rng, "brown_mud_leaves_01",
                                                   [(0, "#241a12"), (0.6, "#3a2c1e"), (1, "#54402a")],
                                                   ["#6a4a24", "#7a5a2a", "#5a4020", "#4a4a24"], 350,
                                                   (14, 30), wet=0.8),
    "forest_leaves_02": lambda rng: leaf_litter(rng, "forest_leaves_02",
                                                [(0, "#2e2216"), (1, "#4a3826")],
                                                ["#a0602a", "#b8782e", "#8a4a22", "#c89a40", "#7a5a2a", "#6a7a30"],
                                                1400, (14, 34)),
    "rocky_gravel": lambda rng: stones(rng, "rocky_gravel", 18,
                                       [(0, "#6a6a66"), (0.5, "#8a8884"), (1, "#aaa8a2")],
                                       [(0, "#4a4640"), (1, "#6a6458")], 0.8, 14.0),
    "jacaranda_tree": jacaranda_tree,
}


def main():
    names = sys.argv[1:] or list(SETS)
    for i, name in enumerate(SETS):
        if name in names:
            SETS[name](np.random.default_rng(1000 + i))


if __name__ == "__main__":
    main()
