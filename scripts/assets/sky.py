"""Renders the sky panorama "assets/hdri/reading_room_1k.hdr": an equirectangular Radiance HDR
(1024 x 512) seen from the middle of a small warm reading room: plaster walls, a plank floor,
a bright window, a shaded lamp, a bookshelf and a bed. It lights and reflects in the photo
studio and the desk, so it only needs the broad warm light of a room, not detail.

    blender -b -t 4 -P scripts/assets/sky.py

Cycles on the CPU, a modest sample count; SAMPLES and SIZE (width) may be set in the
environment for a quicker look.
"""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(__file__))
import models  # noqa: E402
from kit import ROOT, Part, cycles, material, reset  # noqa: E402


def link(name, part):
    import bmesh
    me = bpy.data.meshes.new(name)
    bmesh.ops.recalc_face_normals(part.bm, faces=part.bm.faces)
    part.bm.to_mesh(me)
    for m in part.mats:
        me.materials.append(m)
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def furnish(model_id, pos, yaw=0.0):
    for i, part in enumerate(models.MODELS[model_id]()):
        obj = link(f"{model_id}_{i}", part)
        obj.location = pos
        obj.rotation_euler = (0, 0, yaw)


def room():
    wall = material("wall", "#e8d9c0", 0.9)
    floor = material("floor", "#8a5a36", 0.6)
    ceiling = material("ceiling", "#f0e6d4", 0.9)
    rug = material("rug", "#9a3a2a", 1.0)
    window = material("window", (1.0, 0.93, 0.8, 1.0), 0.5, glow=5.0)
    shade = material("shade", (1.0, 0.75, 0.45, 1.0), 0.6, glow=3.0)
    p = Part("room")
    W, D, H = 5.0, 4.0, 2.7
    p.box((W, D, 0.1), (0, 0, -0.05), floor)
    p.box((W, D, 0.1), (0, 0, H + 0.05), ceiling)
    p.box((0.1, D, H), (-W / 2 - 0.05, 0, H / 2), wall)
    p.box((0.1, D, H), (W / 2 + 0.05, 0, H / 2), wall)
    p.box((W, 0.1, H), (0, D / 2 + 0.05, H / 2), wall)
    p.box((W, 0.1, H), (0, -D / 2 - 0.05, H / 2), wall)
    p.box((1.8, 1.2, 0.01), (0.6, 0.2, 0.005), rug)
    link("room", p)
    win = Part("window")
    win.box((0.02, 1.3, 1.2), (-W / 2 + 0.01, -0.3, 1.5), window)
    link("window", win)
    lamp = Part("lamp")
    lamp.cyl(0.26, 0.2, 0.22, (0, 0, 2.3), shade, segs=20)
    link("lamp", lamp)
    furnish("wooden_bookshelf_worn", (1.6, 1.83, 0), 0.0)
    furnish("old_bed_frame", (2.4 - 0.75, -0.7, 0), math.pi / 2)
    furnish("vintage_wooden_drawer_01", (-1.2, 1.75, 0), 0.0)
    furnish("painted_wooden_nightstand", (2.2, 0.8, 0), math.pi / 2)


def main():
    reset()
    scene = bpy.context.scene
    room()
    light = bpy.data.lights.new("lamp_light", "POINT")
    light.energy = 40.0
    light.color = (1.0, 0.78, 0.5)
    lo = bpy.data.objects.new("lamp_light", light)
    lo.location = (0, 0, 2.2)
    scene.collection.objects.link(lo)
    sun = bpy.data.lights.new("window_light", "AREA")
    sun.energy = 100.0
    sun.size = 1.2
    sun.color = (1.0, 0.95, 0.85)
    so = bpy.data.objects.new("window_light", sun)
    so.location = (-2.4, -0.3, 1.5)
    so.rotation_euler = (0, math.radians(-90), 0)
    scene.collection.objects.link(so)
    world = bpy.data.worlds.new("world")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.02, 0.015, 0.01, 1)
    scene.world = world

    cam_data = bpy.data.cameras.new("pano")
    cam_data.type = "PANO"
    cam_data.cycles.panorama_type = "EQUIRECTANGULAR"
    cam = bpy.data.objects.new("pano", cam_data)
    cam.location = (0, 0, 1.3)
    cam.rotation_euler = (math.radians(90), 0, math.radians(-90))
    scene.collection.objects.link(cam)
    scene.camera = cam

    cycles(scene, 48, 4, 4.0)
    width = int(os.environ.get("SIZE", "1024"))
    scene.render.resolution_x = width
    scene.render.resolution_y = width // 2
    scene.render.resolution_percentage = 100
    scene.view_settings.view_transform = "Standard"
    scene.render.image_settings.file_format = "HDR"
    out = os.path.join(ROOT, "assets", "hdri")
    os.makedirs(out, exist_ok=True)
    scene.render.filepath = os.path.join(out, "reading_room_1k.hdr")
    bpy.ops.render.render(write_still=True)
    print(f"SKY {scene.render.filepath} {width}x{width // 2}")


if __name__ == "__main__":
    main()
