"""Builds every scenery model of the game as low-poly glTF: terrarium decor, desk props, food,
garden objects and the bedroom's furniture.

    blender -b -P scripts/assets/models.py [-- id ...]

Each model is a list of parts, one mesh node each, in the order the game indexes them as
variants. Sizes are real-world metres; the terrarium decor is sized so that, at the scale the
decor catalogue places it, its footprint matches the catalogue radius.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from kit import Part, export, material, reset  # noqa: E402
from mathutils import Vector  # noqa: E402

MODELS = {}


def model(fn):
    MODELS[fn.__name__] = fn
    return fn


def deco_span(r, scale, solid):
    """The ground size of a decor variant whose footprint radius at `scale` is r."""
    return r / (scale * (0.45 if solid else 0.32))


# ---------------------------------------------------------------- plants

def fern_plant(name, fronds, length, seed, mats):
    stem_m, leaf_m = mats
    rng = random.Random(seed)
    p = Part(name)
    for i in range(fronds):
        yaw = 2 * math.pi * i / fronds + rng.uniform(-0.25, 0.25)
        L = length * rng.uniform(0.75, 1.05)
        pitch = rng.uniform(1.15, 1.4)
        pts, pos = [], Vector((0, 0, 0))
        segs = 8
        for k in range(segs + 1):
            t = k / segs
            a = pitch - 1.25 * t
            d = Vector((math.cos(yaw) * math.cos(a), math.sin(yaw) * math.cos(a), math.sin(a)))
            pts.append(pos.copy())
            pos = pos + d * (L / segs)
        p.tube(pts, [0.006 * (1 - 0.8 * k / segs) * length / 0.5 for k in range(segs + 1)],
               stem_m, segs=4)
        for k in range(1, segs):
            t = k / segs
            q = pts[k]
            tang = (pts[k + 1] - pts[k - 1]).normalized()
            side_yaw = math.atan2(tang.y, tang.x)
            ll = L * 0.24 * math.sin(math.pi * (0.15 + 0.85 * t)) + L * 0.03
            for s in (-1, 1):
                p.leaf(q, side_yaw + s * 1.2, math.asin(max(-0.9, min(0.9, tang.z))) * 0.5 + 0.1,
                       ll, ll * 0.38, leaf_m, droop=0.5, segs=2, fold=0.3)
    return p


@model
def fern_02():
    mats = (material("fern_stem", "#4d6b2a", 0.8), material("fern_leaf", "#5f8f35", 0.75, double=True))
    parts = [fern_plant("fern_large", 9, 0.55, 1, mats).fit(span=deco_span(0.07, 0.26, False)),
             fern_plant("fern_medium", 7, 0.45, 2, mats).fit(span=0.7),
             fern_plant("fern_small", 6, 0.35, 3, mats).fit(span=deco_span(0.05, 0.28, False))]
    return parts


def flower_plant(name, seed, stems, head, leaf_m, stem_m, height, rosette=6, leaf_len=0.12,
                 leaf_w=0.045, leaf_droop=0.9):
    rng = random.Random(seed)
    p = Part(name)
    for i in range(rosette):
        yaw = 2 * math.pi * i / rosette + rng.uniform(-0.3, 0.3)
        p.leaf((0, 0, 0.005), yaw, rng.uniform(0.5, 0.9), leaf_len * rng.uniform(0.8, 1.1),
               leaf_w, leaf_m, droop=leaf_droop, segs=4)
    for i in range(stems):
        yaw = 2 * math.pi * i / max(stems, 1) + rng.uniform(-0.4, 0.4)
        lean = rng.uniform(0.05, 0.25) if stems > 1 else 0.03
        h = height * rng.uniform(0.8, 1.0)
        top = Vector((math.cos(yaw) * lean * h, math.sin(yaw) * lean * h, h))
        mid = top * 0.5 + Vector((0, 0, 0.02))
        p.tube([(0, 0, 0), mid, top], [0.004, 0.0035, 0.003], stem_m, segs=4)
        head(p, top, rng)
    return p


@model
def flower_gazania():
    leaf = material("gazania_leaf", "#4f7a3a", 0.8, double=True)
    stem = material("gazania_stem", "#557a35")
    colours = [("#f08a24", "#7a2e12"), ("#f2c230", "#8a3a14"), ("#e8553a", "#5a2010")]
    parts = []
    for v, (petal_c, ring_c) in enumerate(colours):
        petal = material(f"gazania_petal_{v}", petal_c, 0.6, double=True)
        ring = material(f"gazania_eye_{v}", ring_c, 0.7)
        centre = material(f"gazania_centre_{v}", "#d9a227", 0.8)

        def head(p, top, rng, petal=petal, ring=ring, centre=centre):
            p.petals(top, 12, 0.045, 0.018, petal, tilt=0.2, droop=0.15)
            p.cyl(0.02, 0.018, 0.006, top + Vector((0, 0, -0.002)), ring, segs=10)
            p.ball(0.01, top + Vector((0, 0, 0.005)), centre, scale=(1, 1, 0.5), segs=8, rings=4)
        parts.append(flower_plant(f"gazania_{v}", 10 + v, 3 - (v == 2), head, leaf, stem, 0.22,
                                  rosette=7, leaf_len=0.14, leaf_w=0.03)
                     .fit(span=deco_span(0.05, 0.45, False) * (1.0 - 0.08 * v)))
    return parts


def star_flower(name, seed, colours, petal, heart, plant, stems, spans):
    """The variants of a flower with one ring of petals round a round heart. colours: leaf,
    stem, petal and heart; petal: count, length, width, tilt, droop; heart: radius and height
    factor; plant: the stem height and the leaf rosette of flower_plant; stems and spans: the
    stem count and ground size of each variant."""
    leaf = material(f"{name}_leaf", colours[0], 0.6, double=True)
    stem = material(f"{name}_stem", colours[1])
    petal_m = material(f"{name}_petal", colours[2], 0.4, double=True)
    heart_m = material(f"{name}_heart", colours[3], 0.7)
    n, length, width, tilt, droop = petal
    parts = []
    for v, (count, span) in enumerate(zip(stems, spans)):
        def head(p, top, rng):
            p.petals(top, n, length, width, petal_m, tilt=tilt, droop=droop, yaw0=rng.uniform(0, 1))
            p.ball(heart[0], top, heart_m, scale=(1, 1, heart[1]), segs=6, rings=4)
        parts.append(flower_plant(f"{name}_{v}", seed + v, count, head, leaf, stem, plant[0],
                                  rosette=plant[1], leaf_len=plant[2], leaf_w=plant[3],
                                  leaf_droop=plant[4]).fit(span=span))
    return parts


@model
def flower_empodium():
    return star_flower("empodium", 20, ("#4a7a35", "#5a8035", "#f5d21c", "#c98a14"),
                       (6, 0.03, 0.014, 0.55, 0.3), (0.006, 1.0), (0.2, 5, 0.16, 0.012, 0.5),
                       [2, 3, 2], [0.24, 0.27, 0.3])


@model
def celandine_01():
    span = deco_span(0.05, 0.42, False)
    return star_flower("celandine", 30, ("#3f7a2e", "#4f7f32", "#ffd21a", "#d99a10"),
                       (8, 0.026, 0.011, 0.35, 0.1), (0.007, 0.6), (0.1, 8, 0.06, 0.04, 0.8),
                       [3, 4, 5], [span, span * 0.9, span * 0.8])


@model
def dandelion_01():
    leaf = material("dandelion_leaf", "#4b7d2f", 0.75, double=True)
    stem = material("dandelion_stem", "#6f8f3a")
    bloom = material("dandelion_bloom", "#ffc61a", 0.7)
    seeds = material("dandelion_seeds", "#f2f0e6", 0.9)
    parts = []
    for v in range(3):
        def head(p, top, rng, v=v):
            if v == 2 and rng.random() < 0.6:
                p.ball(0.028, top + Vector((0, 0, 0.02)), seeds, segs=10, rings=6, lumpy=0.08)
            else:
                p.ball(0.022, top + Vector((0, 0, 0.006)), bloom, scale=(1, 1, 0.55), segs=10,
                       rings=6, lumpy=0.15, seed=v)
        parts.append(flower_plant(f"dandelion_{v}", 40 + v, 1 + v, head, leaf, stem, 0.2,
                                  rosette=7, leaf_len=0.13, leaf_w=0.028, leaf_droop=1.0)
                     .fit(span=0.26 + 0.02 * v))
    return parts


@model
def weed_plant_02():
    blade = material("weed_blade", "#6b8a3a", 0.85, double=True)
    seed_m = material("weed_seed", "#a89a5a", 0.9)
    parts = []
    for v in range(3):
        rng = random.Random(50 + v)
        p = Part(f"weed_{v}")
        for i in range(14 + 4 * v):
            yaw = rng.uniform(0, 2 * math.pi)
            p.leaf((rng.uniform(-0.02, 0.02), rng.uniform(-0.02, 0.02), 0), yaw,
                   rng.uniform(1.0, 1.4), rng.uniform(0.2, 0.38), 0.016, blade,
                   droop=rng.uniform(0.6, 1.2), segs=4, fold=0.3)
        for i in range(3 + v):
            yaw = rng.uniform(0, 2 * math.pi)
            h = rng.uniform(0.3, 0.42)
            top = Vector((math.cos(yaw) * 0.06, math.sin(yaw) * 0.06, h))
            p.tube([(0, 0, 0), top * 0.6, top], [0.002, 0.0018, 0.0015], blade, segs=3, caps=False)
            p.ball(0.012, top + Vector((0, 0, 0.02)), seed_m, scale=(0.6, 0.6, 2.0), segs=6, rings=4)
        parts.append(p.fit(span=0.45 + 0.05 * v))
    return parts


@model
def shrub_sorrel_01():
    stem = material("sorrel_stem", "#8a4a3a", 0.7)
    leaf = material("sorrel_leaf", "#6ea83c", 0.6, double=True)

    def sprig(p, base, yaw, h, size):
        top = Vector(base) + Vector((math.cos(yaw) * h * 0.25, math.sin(yaw) * h * 0.25, h))
        p.tube([base, (Vector(base) + top) * 0.5, top], [size * 0.05] * 3, stem, segs=3, caps=False)
        for k in range(3):
            a = yaw + 2 * math.pi * k / 3
            p.leaf(top, a, 0.1, size * 0.5, size * 0.55, leaf, droop=0.3, segs=3, fold=0.2, shape=0.4)

    def clump(name, n, seed, size):
        rng = random.Random(seed)
        p = Part(name)
        for i in range(n):
            yaw = rng.uniform(0, 2 * math.pi)
            r = rng.uniform(0, 0.3) * size
            sprig(p, (math.cos(yaw) * r, math.sin(yaw) * r, 0), yaw, size * rng.uniform(0.7, 1.2), size)
        return p
    single = Part("sorrel_leaf")
    sprig(single, (0, 0, 0), 0.0, 0.02, 0.04)
    return [clump("sorrel_clump", 9, 61, 0.05).fit(span=0.11),
            single.fit(span=0.035),
            clump("sorrel_sprigs", 5, 62, 0.04).fit(span=deco_span(0.03, 1.6, False))]


def bush(name, seed, span, height, blobs, leaf_m, wood_m, flower_m=None):
    rng = random.Random(seed)
    p = Part(name)
    for i in range(3):
        yaw = rng.uniform(0, 2 * math.pi)
        p.tube([(0, 0, 0), (math.cos(yaw) * span * 0.1, math.sin(yaw) * span * 0.1, height * 0.35)],
               [span * 0.03, span * 0.02], wood_m, segs=5)
    for i in range(blobs):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0.0, 0.3) * span
        r = span * rng.uniform(0.22, 0.32)
        c = (math.cos(a) * d, math.sin(a) * d, height * rng.uniform(0.4, 0.65))
        p.ball(r, c, leaf_m, scale=(1, 1, 0.85), segs=10, rings=7, lumpy=0.22, seed=seed + i,
               smooth=False)
        if flower_m is not None:
            for k in range(4):
                b = rng.uniform(0, 2 * math.pi)
                e = rng.uniform(0.3, 1.2)
                q = Vector(c) + Vector((math.cos(b) * math.cos(e), math.sin(b) * math.cos(e), math.sin(e))) * r * 0.98
                p.ball(span * 0.03, q, flower_m, segs=5, rings=3, smooth=False)
    return p


@model
def shrub_02():
    leaf = material("shrub_leaf", "#4c7a34", 0.9)
    leaf2 = material("shrub_leaf_dark", "#3d6a30", 0.9)
    wood = material("shrub_wood", "#5a4330", 0.9)
    return [bush(f"shrub_{v}", 70 + v, 1.4 - 0.1 * v, 1.1 - 0.08 * v, 6 + v, leaf if v % 2 == 0 else leaf2, wood)
            .fit(span=1.4 - 0.1 * v) for v in range(4)]


@model
def shrub_03():
    leaf = material("box_leaf", "#5a8a3a", 0.9)
    wood = material("box_wood", "#5a4330", 0.9)
    bloom = material("box_bloom", "#e8e0f0", 0.8)
    return [bush("shrub_small", 80, 0.3, 0.34, 5, leaf, wood, bloom).fit(span=deco_span(0.04, 0.4, False)),
            bush("shrub_round", 81, 0.34, 0.3, 4, leaf, wood).fit(span=0.34)]


# ---------------------------------------------------------------- rocks and wood

def rock_set(names, spans, heights, seed, stone, moss):
    parts = []
    for v, (name, span, h) in enumerate(zip(names, spans, heights)):
        p = Part(name)
        p.rock(1.0, (0, 0, 0.35), stone, moss, scale=(1.0, 0.8, h), seed=seed + v)
        if v % 2 == 0:
            p.rock(0.45, (0.75, -0.35, 0.16), stone, moss, scale=(1.0, 0.9, h * 0.9), seed=seed + v + 20, sub=1)
        parts.append(p.fit(span=span))
    return parts


@model
def rock_moss_set_01():
    stone = material("granite", "#8a867c", 0.95)
    moss = material("moss", "#56803a", 1.0)
    return rock_set([f"boulder_{v}" for v in range(5)], [2.4, 2.1, 2.3, 1.9, 2.2],
                    [0.75, 0.6, 0.85, 0.7, 0.55], 100, stone, moss)


@model
def rock_moss_set_02():
    stone = material("stone", "#7f7b72", 0.95)
    moss = material("moss", "#5a8a3a", 1.0)
    spans = [1.9, deco_span(0.05, 0.06, True), 2.0, deco_span(0.04, 0.04, True)]
    heights = [0.8, 0.7, 0.6, 0.4]
    parts = []
    for v in range(4):
        p = Part(["rock_tall", "rock_mossy", "rock_wide", "pebble"][v])
        p.rock(1.0, (0, 0, 0.35), stone, moss, scale=(1.0, 0.85, heights[v]), seed=200 + v,
               moss_up=0.45 if v != 3 else 0.8)
        parts.append(p.fit(span=spans[v]))
    return parts


def branch_shape(p, rng, start, yaw, length, radius, depth, bark, pitch=0.12):
    pts, rad = [], []
    pos = Vector(start)
    segs = 5
    for k in range(segs + 1):
        pts.append(pos.copy())
        rad.append(radius * (1 - 0.6 * k / segs))
        y = yaw + rng.uniform(-0.15, 0.15)
        pos = pos + Vector((math.cos(y) * math.cos(pitch), math.sin(y) * math.cos(pitch),
                            math.sin(pitch) * rng.uniform(-0.5, 1.0))) * (length / segs)
    p.tube(pts, rad, bark, segs=6)
    if depth > 0:
        for k in (2, 4):
            s = rng.choice((-1, 1))
            branch_shape(p, rng, pts[k], yaw + s * rng.uniform(0.5, 0.9), length * 0.45,
                         rad[k] * 0.7, depth - 1, bark, pitch=pitch + 0.15)


@model
def dry_branches_medium_01():
    bark = material("dry_bark", "#7a6650", 0.95)
    parts = []
    for v in range(3):
        rng = random.Random(300 + v)
        p = Part(f"branch_{v}")
        branch_shape(p, rng, (-0.5, 0, 0.05), rng.uniform(-0.2, 0.2), 1.0, 0.045, 2, bark)
        parts.append(p.fit(span=[0.9, deco_span(0.06, 0.13, True), 0.8][v]))
    return parts


@model
def tree_stump_01():
    bark = material("stump_bark", "#5e4632", 0.95)
    wood = material("stump_cut", "#c9a577", 0.9)
    ring = material("stump_ring", "#9a7650", 0.9)
    p = Part("stump")
    p.cyl(0.55, 0.45, 0.8, (0, 0, 0), bark, segs=14)
    p.cyl(0.44, 0.44, 0.01, (0, 0, 0.8), wood, segs=14)
    p.torus(0.28, 0.012, (0, 0, 0.81), ring, segs=14, sides=3)
    p.torus(0.14, 0.01, (0, 0, 0.81), ring, segs=10, sides=3)
    rng = random.Random(7)
    for k in range(6):
        a = 2 * math.pi * k / 6 + rng.uniform(-0.2, 0.2)
        L = rng.uniform(0.85, 0.95)
        p.tube([(math.cos(a) * 0.3, math.sin(a) * 0.3, 0.3), (math.cos(a) * 0.6, math.sin(a) * 0.6, 0.12),
                (math.cos(a) * L, math.sin(a) * L, 0.02)], [0.16, 0.1, 0.04], bark, segs=6)
    return [p.fit(span=deco_span(0.06, 0.075, True))]


# ---------------------------------------------------------------- food and desk props

@model
def food_apple_01():
    skin = material("apple_skin", "#c8321e", 0.45)
    stem = material("apple_stem", "#5a4026", 0.9)
    leaf = material("apple_leaf", "#4f8a2e", 0.6, double=True)
    p = Part("apple")
    vs = p.ball(0.04, (0, 0, 0.038), skin, scale=(1, 1, 0.92), segs=16, rings=10)
    for v in vs:
        d = v.co - Vector((0, 0, 0.038))
        r = math.hypot(d.x, d.y)
        v.co.z -= 0.012 * math.exp(-(r / 0.012) ** 2) * (1 if d.z > 0 else -0.6)
    p.tube([(0, 0, 0.062), (0.002, 0, 0.08)], [0.0025, 0.002], stem, segs=4)
    p.leaf((0.002, 0, 0.075), 0.4, 0.3, 0.035, 0.016, leaf, droop=0.5, segs=3)
    return [p]


@model
def food_kiwi_01():
    skin = material("kiwi_skin", "#8a6a3e", 1.0)
    flesh = material("kiwi_flesh", "#8fc23a", 0.5)
    p = Part("kiwi")
    p.ball(0.026, (0, 0, 0.024), skin, scale=(1.2, 1, 0.92), segs=14, rings=8, lumpy=0.05)
    half = Part("kiwi_half")
    half.cyl(0.022, 0.022, 0.006, (0, 0, 0), skin, segs=14)
    half.cyl(0.02, 0.02, 0.002, (0, 0, 0.006), flesh, segs=14)
    return [p, half.move((0.07, 0, 0))]


@model
def magnifying_glass_01():
    brass = material("magnifier_brass", "#c9a04a", 0.35, metal=0.8)
    glass = material("magnifier_glass", (0.8, 0.9, 1.0, 1.0), 0.05, alpha=0.35)
    wood = material("magnifier_handle", "#5a3420", 0.6)
    p = Part("magnifier")
    c = (0, 0, 0.16)
    p.torus(0.045, 0.006, c, brass, segs=24, sides=6, axis=(0, 1, 0))
    p.cyl(0.043, 0.043, 0.003, (0, 0.0015, 0.16), glass, segs=24, axis=(0, -1, 0))
    p.cyl(0.008, 0.009, 0.02, (0, 0, 0.095), brass, segs=8, rot=(0, 0, 0))
    p.cyl(0.011, 0.009, 0.095, (0, 0, 0.0), wood, segs=8)
    return [p]


@model
def binder_notebook():
    cover = material("binder_cover", "#2f5a7a", 0.7)
    pages = material("binder_pages", "#f2ecd8", 0.9)
    metal = material("binder_rings", "#b8b8b0", 0.3, metal=0.9)
    wood = material("pencil_wood", "#e8b040", 0.6)
    lead = material("pencil_tip", "#3a3028", 0.6)
    pen = Part("pencil")
    pen.cyl(0.004, 0.004, 0.16, (0, -0.08, 0.004), wood, segs=6, axis=(0, 1, 0))
    pen.cyl(0.004, 0.0008, 0.02, (0, 0.08, 0.004), lead, segs=6, axis=(0, 1, 0))
    b = Part("binder")
    b.box((0.25, 0.31, 0.004), (0, 0, 0.002), cover)
    b.box((0.25, 0.31, 0.004), (0, 0, 0.036), cover)
    b.box((0.012, 0.31, 0.038), (-0.125, 0, 0.019), cover)
    b.box((0.235, 0.295, 0.03), (0.004, 0, 0.019), pages)
    for y in (-0.1, 0.0, 0.1):
        b.torus(0.013, 0.0018, (-0.108, y, 0.019), metal, segs=10, sides=4, axis=(0, 1, 0))
    b.box((0.07, 0.012, 0.001), (0.05, 0.07, 0.0385), pages)
    # An A5 binder: the desk's default layout puts it beside the terrarium with a centimetre to
    # spare, so it is drawn at full size and scaled down to that.
    return [part.scale(0.7) for part in (pen.move((0.2, 0, 0)), b)]


@model
def desk_lamp_arm_01():
    body = material("lamp_body", "#2e5a4a", 0.4, metal=0.6)
    joint = material("lamp_joint", "#b8b0a0", 0.3, metal=0.9)
    bulb = material("lamp_bulb", "#fff2c8", 0.2, glow=3.0)
    p = Part("lamp")
    p.cyl(0.085, 0.08, 0.02, (0, 0, 0), body, segs=20)
    p.cyl(0.02, 0.018, 0.02, (0, 0, 0.02), joint, segs=10)
    a, b, c = Vector((0, 0, 0.04)), Vector((0, 0.08, 0.3)), Vector((0, -0.14, 0.46))
    p.tube([a, b], [0.009, 0.009], body, segs=8)
    p.tube([a + Vector((0.02, 0, 0)), b + Vector((0.02, 0, 0))], [0.004, 0.004], joint, segs=5)
    p.ball(0.018, b, joint, segs=10, rings=6)
    p.tube([b, c], [0.008, 0.008], body, segs=8)
    p.ball(0.016, c, joint, segs=10, rings=6)
    head = c + Vector((0, -0.01, -0.03))
    p.cyl(0.02, 0.075, 0.11, head, body, segs=18, axis=(0, -0.5, -1))
    d = Vector((0, -0.5, -1)).normalized()
    p.ball(0.03, head + d * 0.08, bulb, segs=10, rings=6)
    return [p]


@model
def potted_plant_04():
    pot = material("pot_glaze", "#d8d2c4", 0.4)
    soil = material("pot_soil", "#3a2a1e", 1.0)
    leaf = material("plant_leaf", "#3e7a3a", 0.5, double=True)
    stem = material("plant_stem", "#4a7a30")
    p = Part("pot")
    p.cyl(0.055, 0.07, 0.1, (0, 0, 0), pot, segs=16)
    p.cyl(0.073, 0.073, 0.012, (0, 0, 0.1), pot, segs=16)
    s = Part("soil")
    s.cyl(0.064, 0.064, 0.005, (0, 0, 0.103), soil, segs=16)
    plant = Part("leaves")
    rng = random.Random(404)
    for i in range(11):
        yaw = 2 * math.pi * i / 11 + rng.uniform(-0.2, 0.2)
        h = rng.uniform(0.05, 0.12)
        top = Vector((math.cos(yaw) * 0.04, math.sin(yaw) * 0.04, 0.11 + h))
        plant.tube([(0, 0, 0.1), (top + Vector((0, 0, 0.1))) * 0.5, top], [0.003, 0.0025, 0.002], stem, segs=4)
        plant.leaf(top, yaw, rng.uniform(0.3, 0.7), rng.uniform(0.08, 0.11), 0.05, leaf, droop=1.0, segs=4)
    # A small desk plant: at the desk's scale of 1.4 it stands between the wall and the
    # terrarium of the default layout.
    return [part.scale(0.68) for part in (p, s, plant)]


@model
def planter_pot_clay():
    clay = material("terracotta", "#b8643c", 0.9)
    soil = material("pot_soil", "#3e2c20", 1.0)
    p = Part("clay_pot")
    p.cyl(0.12, 0.155, 0.26, (0, 0, 0), clay, segs=20)
    p.cyl(0.17, 0.17, 0.045, (0, 0, 0.255), clay, segs=20)
    s = Part("soil")
    s.cyl(0.15, 0.15, 0.01, (0, 0, 0.275), soil, segs=20)
    return [p, s]


@model
def watering_can_metal_01():
    metal = material("can_zinc", "#8f9a96", 0.35, metal=0.85)
    dark = material("can_rose", "#5f6866", 0.4, metal=0.85)
    p = Part("can")
    p.cyl(0.11, 0.1, 0.24, (0, 0, 0), metal, segs=20)
    p.cyl(0.1, 0.06, 0.03, (0, 0, 0.24), metal, segs=20)
    p.tube([(0.09, 0, 0.05), (0.2, 0, 0.16), (0.3, 0, 0.26)], [0.02, 0.014, 0.01], metal, segs=8)
    p.cyl(0.012, 0.03, 0.03, (0.3, 0, 0.26), dark, segs=10, axis=(1, 0, 0.8))
    p.torus(0.11, 0.01, (-0.02, 0, 0.28), metal, segs=12, sides=6, axis=(0, 1, 0), arc=0.5)
    p.tube([(-0.1, 0, 0.2), (-0.16, 0, 0.14), (-0.105, 0, 0.06)], [0.009, 0.009, 0.009], metal, segs=6)
    return [p]


@model
def garden_gnome():
    coat = material("gnome_coat", "#2f5f9a", 0.8)
    hat = material("gnome_hat", "#c8281e", 0.7)
    skin = material("gnome_skin", "#f0b890", 0.7)
    beard = material("gnome_beard", "#f4f0e8", 0.95)
    boots = material("gnome_boots", "#4a3020", 0.8)
    belt = material("gnome_belt", "#2a2018", 0.6)
    buckle = material("gnome_buckle", "#e0b840", 0.4, metal=0.8)
    p = Part("gnome")
    for x in (-0.045, 0.045):
        p.ball(0.04, (x, -0.02, 0.02), boots, scale=(1, 1.4, 0.6), segs=10, rings=6)
    p.cyl(0.1, 0.075, 0.18, (0, 0, 0.02), coat, segs=16)
    p.cyl(0.09, 0.088, 0.025, (0, 0, 0.1), belt, segs=16)
    p.box((0.035, 0.01, 0.025), (0, -0.09, 0.1125), buckle)
    for s in (-1, 1):
        p.tube([(s * 0.07, 0, 0.18), (s * 0.1, -0.04, 0.12), (s * 0.05, -0.08, 0.1)],
               [0.022, 0.02, 0.018], coat, segs=8)
        p.ball(0.02, (s * 0.045, -0.088, 0.1), skin, segs=8, rings=6)
    p.ball(0.06, (0, 0, 0.25), skin, segs=14, rings=10)
    p.ball(0.018, (0, -0.06, 0.245), skin, segs=8, rings=6)
    p.cyl(0.008, 0.065, 0.15, (0, -0.03, 0.085), beard, segs=12, axis=(0, 0.25, 1))
    for s in (-1, 1):
        p.ball(0.008, (s * 0.022, -0.052, 0.27), belt, segs=6, rings=4)
    p.torus(0.06, 0.012, (0, 0, 0.28), beard, segs=14, sides=5)
    p.tube([(0, 0, 0.27), (0, 0.01, 0.34), (0, 0.04, 0.4), (0, 0.09, 0.42)],
           [0.066, 0.045, 0.022, 0.004], hat, segs=12)
    return [p]


# ---------------------------------------------------------------- garden furniture

@model
def painted_wooden_bench():
    paint = material("bench_paint", "#3f6f5a", 0.7)
    iron = material("bench_iron", "#2a2a28", 0.5, metal=0.7)
    p = Part("bench")
    for k in range(5):
        p.box((1.5, 0.075, 0.03), (0, -0.18 + k * 0.09, 0.44), paint)
    for k in range(4):
        p.box((1.5, 0.03, 0.07), (0, 0.24 + k * 0.015, 0.56 + k * 0.1), paint, rot=(-0.2, 0, 0))
    for x in (-0.68, 0.68):
        p.box((0.05, 0.05, 0.44), (x, -0.18, 0.22), iron)
        p.box((0.05, 0.05, 0.88), (x, 0.26, 0.44), iron, rot=(-0.1, 0, 0))
        p.box((0.05, 0.5, 0.04), (x, 0.02, 0.41), iron)
        p.box((0.06, 0.5, 0.04), (x, 0.0, 0.66), paint)
        p.box((0.04, 0.04, 0.24), (x, -0.2, 0.54), iron)
    return [p]


@model
def outdoor_table_chair_set_01():
    wood = material("teak", "#9a6a3e", 0.8)
    dark = material("teak_dark", "#6a4428", 0.85)
    t = Part("table")
    t.cyl(0.45, 0.45, 0.035, (0, 0, 0.72), wood, segs=24)
    t.cyl(0.035, 0.035, 0.72, (0, 0, 0), dark, segs=8)
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        t.box((0.45, 0.05, 0.04), (math.cos(a) * 0.2, math.sin(a) * 0.2, 0.02), dark, rot=(0, 0, a))
    chairs = []
    for i, (x, yaw) in enumerate(((-0.8, math.pi / 2), (0.8, -math.pi / 2))):
        c = Part(f"chair_{i}")
        for k in range(4):
            c.box((0.44, 0.085, 0.025), (0, -0.17 + k * 0.11, 0.45), wood)
        for sx in (-0.19, 0.19):
            c.box((0.04, 0.04, 0.45), (sx, -0.19, 0.225), dark)
            c.box((0.04, 0.04, 0.9), (sx, 0.2, 0.45), dark, rot=(-0.08, 0, 0))
        for k in range(3):
            c.box((0.4, 0.02, 0.07), (0, 0.22 + k * 0.008, 0.6 + k * 0.1), wood, rot=(-0.08, 0, 0))
        lo, hi = c.bounds()
        # turn the chair to face the table
        cy, sy = math.cos(yaw), math.sin(yaw)
        for v in c.bm.verts:
            X, Y = v.co.x, v.co.y
            v.co.x, v.co.y = X * cy - Y * sy + x, X * sy + Y * cy
        chairs.append(c)
    return [t] + chairs


@model
def planter_box_01():
    wood = material("planter_wood", "#8a6a48", 0.9)
    soil = material("planter_soil", "#3e2c20", 1.0)
    p = Part("planter_box")
    for k in range(3):
        z = 0.06 + k * 0.1
        p.box((1.0, 0.03, 0.095), (0, -0.21, z), wood)
        p.box((1.0, 0.03, 0.095), (0, 0.21, z), wood)
        p.box((0.03, 0.42, 0.095), (-0.485, 0, z), wood)
        p.box((0.03, 0.42, 0.095), (0.485, 0, z), wood)
    for x in (-0.48, 0.48):
        for y in (-0.205, 0.205):
            p.box((0.05, 0.05, 0.36), (x, y, 0.18), wood)
    p.box((0.94, 0.39, 0.02), (0, 0, 0.33), soil)
    return [p]


# ---------------------------------------------------------------- bedroom furniture

def drawer_front(p, w, h, centre, face, knob):
    p.box((w, 0.02, h), centre, face)
    c = Vector(centre)
    p.ball(0.014, (c.x, c.y - 0.015, c.z), knob, segs=8, rings=5)


@model
def old_bed_frame():
    wood = material("bed_wood", "#6a4a30", 0.8)
    p = Part("bed")
    W, L = 1.5, 2.1
    for y, h in ((L / 2, 1.1), (-L / 2, 0.7)):
        for x in (-W / 2, W / 2):
            p.box((0.07, 0.07, h), (x, y, h / 2), wood)
        p.box((W, 0.04, 0.35), (0, y, h - 0.25), wood)
        for k in range(6):
            p.box((0.035, 0.03, h - 0.55), (-0.5 + k * 0.2, y, 0.2 + (h - 0.55) / 2), wood)
    for x in (-W / 2, W / 2):
        p.box((0.05, L, 0.2), (x, 0, 0.3), wood)
    for k in range(9):
        p.box((W - 0.04, 0.07, 0.02), (0, -0.9 + k * 0.225, 0.39), wood)
    return [p]


@model
def painted_wooden_nightstand():
    paint = material("nightstand_paint", "#a8c0b0", 0.7)
    top = material("nightstand_top", "#8a6040", 0.6)
    knob = material("nightstand_knob", "#c9a04a", 0.4, metal=0.8)
    p = Part("nightstand")
    p.box((0.46, 0.4, 0.5), (0, 0, 0.35), paint)
    p.box((0.5, 0.44, 0.03), (0, 0, 0.615), top)
    for x in (-0.2, 0.2):
        for y in (-0.17, 0.17):
            p.cyl(0.022, 0.016, 0.1, (x, y, 0), top, segs=8)
    drawer_front(p, 0.4, 0.15, (0, -0.2, 0.5), paint, knob)
    drawer_front(p, 0.4, 0.24, (0, -0.2, 0.27), paint, knob)
    return [p]


@model
def vintage_oil_lamp():
    brass = material("oil_lamp_brass", "#b8863a", 0.35, metal=0.85)
    glass = material("oil_lamp_glass", (0.95, 0.9, 0.75, 1.0), 0.05, alpha=0.4)
    flame = material("oil_lamp_flame", "#ffb040", 0.5, glow=4.0)
    p = Part("oil_lamp")
    p.cyl(0.075, 0.06, 0.02, (0, 0, 0), brass, segs=16)
    p.cyl(0.025, 0.02, 0.06, (0, 0, 0.02), brass, segs=10)
    p.ball(0.07, (0, 0, 0.12), brass, scale=(1, 1, 0.65), segs=16, rings=8)
    p.cyl(0.03, 0.035, 0.03, (0, 0, 0.16), brass, segs=12)
    p.ball(0.05, (0, 0, 0.23), glass, scale=(1, 1, 1.05), segs=16, rings=8)
    p.cyl(0.03, 0.028, 0.1, (0, 0, 0.27), glass, segs=14)
    p.ball(0.01, (0, 0, 0.215), flame, scale=(1, 1, 1.8), segs=8, rings=5)
    p.torus(0.05, 0.004, (0.08, 0, 0.12), brass, segs=10, sides=4, axis=(0, 1, 0), arc=0.6)
    return [p]


@model
def wooden_bookshelf_worn():
    wood = material("shelf_wood", "#7a5a3a", 0.9)
    worn = material("shelf_worn", "#9a7a58", 0.9)
    p = Part("bookshelf")
    W, D, H = 0.9, 0.32, 1.72
    p.box((0.03, D, H), (-W / 2 + 0.015, 0, H / 2), wood)
    p.box((0.03, D, H), (W / 2 - 0.015, 0, H / 2), wood)
    p.box((W, 0.015, H), (0, D / 2 - 0.0075, H / 2), worn)
    p.box((W + 0.04, D + 0.02, 0.03), (0, -0.01, H - 0.015), wood)
    for lv in (0.06, 0.46, 0.86, 1.26):
        p.box((W - 0.06, D - 0.015, 0.025), (0, -0.0075, lv + 0.0125), worn)
    p.box((W - 0.06, 0.02, 0.06), (0, -D / 2 + 0.01, 0.03), wood)
    return [p]


@model
def vintage_wooden_drawer_01():
    wood = material("chest_wood", "#6e4a2e", 0.75)
    face = material("chest_front", "#7e5636", 0.7)
    knob = material("chest_knob", "#c9a04a", 0.4, metal=0.8)
    p = Part("chest")
    p.box((1.0, 0.45, 0.76), (0, 0, 0.46), wood)
    p.box((1.04, 0.48, 0.03), (0, -0.01, 0.855), wood)
    p.box((1.0, 0.43, 0.08), (0, 0, 0.04), wood)
    for k, h in enumerate((0.2, 0.22, 0.24)):
        z = 0.78 - 0.015 - sum((0.2, 0.22, 0.24)[:k]) - 0.015 * k - h / 2
        for x in (-0.245, 0.245):
            drawer_front(p, 0.47, h, (x, -0.232, z), face, knob)
    return [p]


@model
def vintage_microscope():
    black = material("scope_black", "#26282a", 0.4, metal=0.5)
    brass = material("scope_brass", "#c09040", 0.3, metal=0.9)
    p = Part("microscope")
    p.box((0.14, 0.18, 0.025), (0, 0, 0.0125), black)
    p.box((0.04, 0.04, 0.16), (0, 0.06, 0.1), black)
    p.box((0.1, 0.1, 0.012), (0, -0.01, 0.11), black)
    p.tube([(0, 0.06, 0.18), (0, 0.03, 0.25), (0, 0.0, 0.28)], [0.015, 0.015, 0.015], black, segs=8)
    p.cyl(0.018, 0.018, 0.14, (0, -0.01, 0.14), brass, segs=12, axis=(0, -0.25, 1))
    p.cyl(0.012, 0.01, 0.04, (0, -0.045, 0.275), black, segs=10, axis=(0, -0.25, 1))
    p.cyl(0.012, 0.008, 0.03, (0, 0.005, 0.13), brass, segs=8, axis=(0, 0, -1))
    p.cyl(0.02, 0.02, 0.012, (0.035, 0.06, 0.16), brass, segs=10, axis=(1, 0, 0))
    p.cyl(0.02, 0.02, 0.012, (-0.047, 0.06, 0.16), brass, segs=10, axis=(1, 0, 0))
    return [p]


@model
def wall_clock():
    frame = material("clock_frame", "#5a3a22", 0.6)
    face = material("clock_face", "#f4ecd8", 0.8)
    ink = material("clock_ink", "#1e1a16", 0.5)
    p = Part("clock")
    p.cyl(0.18, 0.18, 0.05, (0, 0.05, 0), frame, segs=28, axis=(0, -1, 0))
    p.torus(0.175, 0.015, (0, -0.002, 0), frame, segs=28, sides=6, axis=(0, 1, 0))
    p.cyl(0.162, 0.162, 0.004, (0, 0.001, 0), face, segs=28, axis=(0, -1, 0))
    for k in range(12):
        a = 2 * math.pi * k / 12
        L = 0.025 if k % 3 == 0 else 0.012
        p.box((0.008 if k % 3 == 0 else 0.005, 0.002, L), (math.sin(a) * 0.14, -0.005, math.cos(a) * 0.14),
              ink, rot=(0, a, 0))
    p.box((0.01, 0.002, 0.08), (0.028, -0.007, 0.028), ink, rot=(0, math.radians(45), 0))
    p.box((0.006, 0.002, 0.12), (-0.03, -0.008, 0.045), ink, rot=(0, math.radians(-33), 0))
    p.cyl(0.01, 0.01, 0.004, (0, -0.006, 0), ink, segs=8, axis=(0, -1, 0))
    return [p]


@model
def Rockingchair_01():
    wood = material("rocker_wood", "#7a5230", 0.7)
    cushion = material("rocker_cushion", "#a83c32", 0.9)
    p = Part("rocking_chair")
    for x in (-0.26, 0.26):
        pts = [(x, -0.45 + 0.9 * k / 8, 0.03 + 0.12 * (((k - 4) / 4) ** 2)) for k in range(9)]
        p.tube(pts, [0.02] * 9, wood, segs=6)
        p.box((0.035, 0.035, 0.4), (x, -0.2, 0.25), wood)
        p.box((0.035, 0.035, 1.0), (x, 0.2, 0.55), wood, rot=(-0.2, 0, 0))
        p.box((0.04, 0.45, 0.03), (x, -0.02, 0.66), wood)
        p.box((0.03, 0.03, 0.2), (x, -0.22, 0.56), wood)
    p.box((0.56, 0.46, 0.04), (0, 0, 0.45), wood)
    p.box((0.5, 0.42, 0.05), (0, -0.01, 0.49), cushion)
    for k in range(5):
        p.box((0.025, 0.02, 0.55), (-0.2 + k * 0.1, 0.28, 0.8), wood, rot=(-0.2, 0, 0))
    p.box((0.56, 0.04, 0.06), (0, 0.34, 1.08), wood, rot=(-0.2, 0, 0))
    return [p]


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    ids = argv or list(MODELS)
    for mid in ids:
        reset()
        parts = MODELS[mid]()
        tris = export(mid, parts)
        print(f"MODEL {mid} variants={len(parts)} triangles={tris}")


if __name__ == "__main__":
    main()
