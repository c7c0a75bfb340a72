"""Renders the main menu's three backdrops, "assets/menu/menu_day.jpg", "menu_dusk.jpg" and
"menu_night.jpg" (2340 x 1080): a small back garden built from the game's own models and
textures (lawn, fence, trees, shrubs, a flower bed, a bench, the gnome, pots and rocks) under
the light of that time of day.

    blender -b -t 4 -P scripts/assets/menu.py [-- day dusk night]

Cycles on the CPU renders each at half size with a modest sample count; the picture is then
scaled up and softened into a painted look (the menu zooms and sways it slowly, so fine detail
would be lost anyway). SAMPLES may be set in the environment for a quicker look.
"""
import math
import os
import random
import sys

import bpy
from mathutils import Vector

sys.path.insert(0, os.path.dirname(__file__))
import models  # noqa: E402
from kit import ROOT, Part, cycles, material, reset  # noqa: E402
from sky import link  # noqa: E402

W, H = 2340, 1080
TEX = os.path.join(ROOT, "assets", "textures")


def textured(name, folder, stem, scale, tint=(1, 1, 1)):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    bsdf = nt.nodes["Principled BSDF"]
    img = nt.nodes.new("ShaderNodeTexImage")
    img.image = bpy.data.images.load(os.path.join(TEX, folder, stem))
    coord = nt.nodes.new("ShaderNodeTexCoord")
    mapping = nt.nodes.new("ShaderNodeMapping")
    mapping.inputs["Scale"].default_value = (scale, scale, scale)
    mix = nt.nodes.new("ShaderNodeMixRGB")
    mix.blend_type = "MULTIPLY"
    mix.inputs["Fac"].default_value = 1.0
    mix.inputs["Color2"].default_value = (*tint, 1)
    nt.links.new(coord.outputs["Object"], mapping.inputs["Vector"])
    nt.links.new(mapping.outputs["Vector"], img.inputs["Vector"])
    nt.links.new(img.outputs["Color"], mix.inputs["Color1"])
    nt.links.new(mix.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.9
    return m


def instances(model_id, spots, rng=None, scale=(1.0, 1.0)):
    """Copies of a model's variants at the spots (x, y) on the ground, sharing meshes."""
    parts = models.MODELS[model_id]()
    objs = [link(f"{model_id}_{i}", p) for i, p in enumerate(parts)]
    for o in objs:
        o.hide_render = True
    rng = rng or random.Random(1)
    for k, (x, y) in enumerate(spots):
        src = objs[k % len(objs)]
        o = src.copy()
        o.hide_render = False
        o.location = (x, y, 0)
        o.rotation_euler = (0, 0, rng.uniform(0, 2 * math.pi))
        s = rng.uniform(*scale)
        o.scale = (s, s, s)
        bpy.context.scene.collection.objects.link(o)


def place(model_id, pos, yaw=0.0, scale=1.0):
    for i, p in enumerate(models.MODELS[model_id]()):
        o = link(f"{model_id}_{i}", p)
        o.location = pos
        o.rotation_euler = (0, 0, yaw)
        o.scale = (scale, scale, scale)


def tree(pos, height, seed, leaf_m, bark_m):
    rng = random.Random(seed)
    p = Part("tree")
    p.tube([(0, 0, 0), (0.1, 0, height * 0.45), (0.05, 0.1, height * 0.7)],
           [0.22, 0.16, 0.1], bark_m, segs=8)
    for i in range(9):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0.4, 1.6)
        c = (math.cos(a) * d, math.sin(a) * d, height * rng.uniform(0.65, 0.95))
        p.ball(rng.uniform(1.0, 1.5), c, leaf_m, scale=(1, 1, 0.8), segs=10, rings=7, lumpy=0.25,
               seed=seed + i, smooth=False)
    o = link("tree", p)
    o.location = pos


def garden():
    lawn = textured("lawn", "Grass004", "Grass004_1K-JPG_Color.jpg", 0.35, (0.9, 1.0, 0.85))
    fence = textured("fence", "brown_planks_05", "brown_planks_05_diff_1k.jpg", 0.5, (0.95, 0.85, 0.72))
    soil = textured("bed_soil", "forest_ground_04", "forest_ground_04_diff_1k.jpg", 0.6)
    paving = textured("paving", "precast_stone_paving", "precast_stone_paving_diff_1k.jpg", 0.5)
    g = Part("ground")
    g.box((60, 60, 0.1), (0, 10, -0.05), lawn)
    link("ground", g)
    f = Part("fence")
    for k in range(-30, 31):
        f.box((0.18, 0.03, 1.6), (k * 0.2, 6.0, 0.8), fence)
    f.box((12.2, 0.05, 0.1), (0, 6.04, 1.3), fence)
    f.box((12.2, 0.05, 0.1), (0, 6.04, 0.35), fence)
    link("fence", f)
    b = Part("bed")
    b.box((9.0, 1.3, 0.12), (0, 5.1, 0.06), soil)
    for k in range(5):
        b.box((0.48, 0.48, 0.04), (0.9 + k * 0.05, 0.6 + k * 0.85, 0.02), paving, rot=(0, 0, 0.1 * k))
    link("bed", b)
    leaf = material("tree_leaves", "#4f7a34", 0.9)
    leaf2 = material("tree_leaves_2", "#5f8a3a", 0.9)
    bark = textured("bark", "jacaranda_tree", "jacaranda_tree_trunk_diff_1k.jpg", 1.0)
    tree((-4.5, 10.5, 0), 4.2, 1, leaf, bark)
    tree((3.8, 11.5, 0), 4.8, 2, leaf2, bark)
    tree((9.0, 9.5, 0), 4.0, 3, leaf, bark)
    rng = random.Random(5)
    instances("shrub_02", [(-5.2, 5.3), (-3.0, 5.4), (2.6, 5.3), (4.6, 5.4), (6.4, 5.2)], rng, (0.8, 1.1))
    flowers = []
    for k in range(70):
        flowers.append((rng.uniform(-4.4, 4.4), rng.uniform(4.6, 5.6)))
    ids = ["flower_gazania", "flower_empodium", "celandine_01", "dandelion_01"]
    for i, mid in enumerate(ids):
        instances(mid, flowers[i::4], rng, (1.3, 1.8))
    lawn_spots = [(rng.uniform(-5, 5), rng.uniform(0.5, 4.0)) for _ in range(40)]
    instances("celandine_01", lawn_spots[:20], rng, (0.7, 1.0))
    instances("dandelion_01", lawn_spots[20:], rng, (0.7, 1.0))
    instances("weed_plant_02", [(-5.8, 4.4), (5.6, 4.5), (-2.2, 4.5)], rng, (1.0, 1.3))
    place("painted_wooden_bench", (-2.4, 3.9, 0), yaw=0.15)
    place("garden_gnome", (0.35, 2.2, 0), yaw=-0.5)
    place("planter_pot_clay", (2.6, 3.4, 0), scale=1.3)
    place("watering_can_metal_01", (3.1, 3.1, 0), yaw=2.2)
    place("rock_moss_set_01", (-4.0, 2.6, -0.05), yaw=0.4, scale=0.35)
    place("fern_02", (-4.9, 3.2, 0), scale=0.9)
    place("rock_moss_set_02", (1.7, 1.4, 0), yaw=1.0, scale=0.12)


LIGHTS = {
    # sun elevation, sun yaw, sun energy, sun colour, sky strength, exposure, extra warm lights
    "day": (48, 150, 3.5, (1.0, 0.96, 0.9), 0.35, 0.0, 0.0),
    "dusk": (5, 210, 2.2, (1.0, 0.55, 0.3), 0.25, 0.3, 1.0),
    "night": (30, 120, 0.08, (0.55, 0.65, 1.0), 0.01, 0.0, 2.5),
}


def light_scene(part):
    elev, yaw, energy, colour, sky, exposure, lanterns = LIGHTS[part]
    scene = bpy.context.scene
    world = bpy.data.worlds.new(part)
    world.use_nodes = True
    nt = world.node_tree
    sky_node = nt.nodes.new("ShaderNodeTexSky")
    sky_node.sky_type = "NISHITA"
    sky_node.sun_disc = False
    sky_node.sun_elevation = math.radians(max(elev, 2))
    sky_node.sun_rotation = math.radians(yaw)
    bg = nt.nodes["Background"]
    nt.links.new(sky_node.outputs["Color"], bg.inputs["Color"])
    bg.inputs["Strength"].default_value = sky
    if part == "night":
        mix = nt.nodes.new("ShaderNodeMixRGB")
        mix.inputs["Fac"].default_value = 1.0
        mix.inputs["Color2"].default_value = (0.003, 0.006, 0.02, 1)
        nt.links.new(mix.outputs["Color"], bg.inputs["Color"])
        bg.inputs["Strength"].default_value = 1.0
    scene.world = world
    sun = bpy.data.lights.new("sun", "SUN")
    sun.energy = energy
    sun.color = colour
    sun.angle = math.radians(2.0)
    so = bpy.data.objects.new("sun", sun)
    so.rotation_euler = (math.radians(90 - elev), 0, math.radians(yaw))
    scene.collection.objects.link(so)
    if lanterns > 0:
        for x, y in ((-2.9, 4.1), (3.4, 5.0), (0.2, 5.6)):
            lt = bpy.data.lights.new("lantern", "POINT")
            lt.energy = 25.0 * lanterns
            lt.color = (1.0, 0.7, 0.4)
            lt.shadow_soft_size = 0.2
            lo = bpy.data.objects.new("lantern", lt)
            lo.location = (x, y, 1.2)
            scene.collection.objects.link(lo)
            glow = Part("lantern")
            glow.ball(0.08, (0, 0, 0), material("lantern_glow", "#ffc070", 0.5, glow=6.0 * lanterns))
            glow.cyl(0.012, 0.012, 1.15, (0, 0, -1.2), material("lantern_pole", "#2a2a28", 0.5))
            go = link("lantern", glow)
            go.location = (x, y, 1.2)
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium High Contrast"
    scene.view_settings.exposure = exposure


def render(part):
    reset()
    scene = bpy.context.scene
    garden()
    light_scene(part)
    cam_data = bpy.data.cameras.new("cam")
    cam_data.lens = 30
    cam = bpy.data.objects.new("cam", cam_data)
    cam.location = (0.0, -4.0, 1.6)
    cam.rotation_euler = (math.radians(84), 0, 0)
    scene.collection.objects.link(cam)
    scene.camera = cam
    cycles(scene, 40, 3, 3.0)
    scene.render.resolution_x, scene.render.resolution_y = W, H
    scene.render.resolution_percentage = 50
    scene.render.image_settings.file_format = "PNG"
    raw = os.path.join(bpy.app.tempdir or "/tmp", f"menu_{part}_raw.png")
    scene.render.filepath = raw
    bpy.ops.render.render(write_still=True)
    paint(raw, os.path.join(ROOT, "assets", "menu", f"menu_{part}.jpg"))
    print(f"MENU {part}")


def paint(raw, out):
    """Scales the render up to full size and softens it into broad painted strokes."""
    from PIL import Image, ImageEnhance, ImageFilter
    img = Image.open(raw).convert("RGB")
    img = img.filter(ImageFilter.MedianFilter(3))
    img = img.resize((W, H), Image.LANCZOS)
    img = img.filter(ImageFilter.ModeFilter(5)).filter(ImageFilter.SMOOTH)
    img = ImageEnhance.Color(img).enhance(1.1)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    img.save(out, quality=86, optimize=True)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    for part in argv or ["day", "dusk", "night"]:
        render(part)


main()
