"""Small modelling kit for the scenery scripts: builds low-poly meshes from primitives in
Blender's bmesh, each primitive with its own material slot, and exports finished models as
glTF 2.0 ("assets/models/<id>/<id>_1k.gltf" + ".bin").

Blender is z up; the exporter turns it into glTF's y up, so "front" (glTF +z) is Blender -y.
"""
import math
import os

import bmesh
import bpy
from mathutils import Matrix, Vector, noise

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def rgb(h):
    """A display colour "#rrggbb" as linear RGBA, the way Blender's colour sockets take it."""
    def lin(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return (lin(int(h[1:3], 16)), lin(int(h[3:5], 16)), lin(int(h[5:7], 16)), 1.0)


def material(name, colour, rough=0.8, metal=0.0, double=False, alpha=1.0, glow=0.0):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    b = m.node_tree.nodes["Principled BSDF"]
    c = rgb(colour) if isinstance(colour, str) else colour
    b.inputs["Base Color"].default_value = c
    b.inputs["Roughness"].default_value = rough
    b.inputs["Metallic"].default_value = metal
    if glow > 0:
        b.inputs["Emission"].default_value = c
        b.inputs["Emission Strength"].default_value = glow
    if alpha < 1.0:
        b.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
    m.use_backface_culling = not double
    return m


def frame(z_axis):
    """A rotation whose z axis points along z_axis."""
    z = Vector(z_axis).normalized()
    up = Vector((0, 0, 1)) if abs(z.z) < 0.95 else Vector((1, 0, 0))
    x = up.cross(z).normalized()
    y = z.cross(x)
    return Matrix(((x.x, y.x, z.x), (x.y, y.y, z.y), (x.z, y.z, z.z)))


def placed(pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    from mathutils import Euler
    return (Matrix.Translation(Vector(pos)) @ Euler(rot, "XYZ").to_matrix().to_4x4()
            @ Matrix.Diagonal(Vector((*scale, 1.0))))


class Part:
    """One mesh (one variant of a model) built from primitives; each has a material slot."""

    def __init__(self, name):
        self.name = name
        self.bm = bmesh.new()
        self.mats = []

    def _slot(self, mat):
        if mat not in self.mats:
            self.mats.append(mat)
        return self.mats.index(mat)

    def _finish(self, verts, mat, smooth):
        idx = self._slot(mat)
        faces = {f for v in verts for f in v.link_faces}
        for f in faces:
            f.material_index = idx
            f.smooth = smooth
        return verts

    def box(self, size, pos, mat, rot=(0, 0, 0), smooth=False):
        r = bmesh.ops.create_cube(self.bm, size=1.0, matrix=placed(pos, rot, size))
        return self._finish(r["verts"], mat, smooth)

    def cyl(self, r1, r2, h, pos, mat, segs=12, rot=(0, 0, 0), smooth=True, axis=None):
        """A capped cone from radius r1 (bottom) to r2 (top) of height h standing on pos."""
        if axis is not None:
            m = Matrix.Translation(Vector(pos)) @ frame(axis).to_4x4() @ Matrix.Translation((0, 0, h / 2))
        else:
            m = placed(pos, rot) @ Matrix.Translation((0, 0, h / 2))
        r = bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=segs,
                                  radius1=r1, radius2=r2, depth=h, matrix=m)
        return self._finish(r["verts"], mat, smooth)

    def ball(self, radius, pos, mat, scale=(1, 1, 1), rot=(0, 0, 0), segs=12, rings=8,
             smooth=True, lumpy=0.0, seed=0):
        r = bmesh.ops.create_uvsphere(self.bm, u_segments=segs, v_segments=rings, radius=radius,
                                      matrix=placed(pos, rot, scale))
        if lumpy > 0:
            c = Vector(pos)
            for v in r["verts"]:
                d = v.co - c
                n = noise.noise(d * (3.0 / radius) + Vector((seed * 7.1, seed * 3.3, 0)))
                v.co = c + d * (1.0 + lumpy * n)
        return self._finish(r["verts"], mat, smooth)

    def rock(self, radius, pos, mat, moss, scale=(1, 1, 1), seed=0, rough=0.35, sub=2,
             moss_up=0.55):
        """A lumpy stone whose upward faces carry moss."""
        r = bmesh.ops.create_icosphere(self.bm, subdivisions=sub, radius=radius,
                                       matrix=placed(pos, (0, 0, seed * 0.7), scale))
        c = Vector(pos)
        off = Vector((seed * 13.7, seed * 5.1, seed * 2.3))
        for v in r["verts"]:
            d = v.co - c
            n = noise.noise(d * (1.6 / radius) + off) + 0.5 * noise.noise(d * (4.0 / radius) - off)
            v.co = c + d * (1.0 + rough * n)
            if v.co.z < c.z - radius * scale[2] * 0.35:
                v.co.z = c.z - radius * scale[2] * 0.35
        self._finish(r["verts"], mat, False)
        im = self._slot(moss)
        faces = {f for v in r["verts"] for f in v.link_faces}
        for f in faces:
            f.normal_update()
            wob = noise.noise(f.calc_center_median() * (2.5 / radius) + off) * 0.25
            if f.normal.z > moss_up + wob:
                f.material_index = im
        return r["verts"]

    def tube(self, points, radii, mat, segs=6, smooth=True, caps=True):
        """A tube through the points with the given radius at each point."""
        bm = self.bm
        rings = []
        n = len(points)
        pts = [Vector(p) for p in points]
        for i, p in enumerate(pts):
            t = (pts[min(i + 1, n - 1)] - pts[max(i - 1, 0)]).normalized()
            f = frame(t)
            ring = []
            for k in range(segs):
                a = 2 * math.pi * k / segs
                ring.append(bm.verts.new(p + f @ Vector((math.cos(a) * radii[i], math.sin(a) * radii[i], 0))))
            rings.append(ring)
        new = [v for r in rings for v in r]
        for i in range(n - 1):
            for k in range(segs):
                a, b = rings[i][k], rings[i][(k + 1) % segs]
                c, d = rings[i + 1][(k + 1) % segs], rings[i + 1][k]
                bm.faces.new((a, b, c, d))
        if caps:
            bm.faces.new(list(reversed(rings[0])))
            bm.faces.new(rings[-1])
        return self._finish(new, mat, smooth)

    def torus(self, R, r, pos, mat, segs=16, sides=6, axis=(0, 0, 1), arc=1.0, smooth=True):
        f = frame(axis)
        c = Vector(pos)
        m = segs + (0 if arc >= 1.0 else 1)
        pts = [c + f @ Vector((math.cos(2 * math.pi * arc * i / segs) * R,
                               math.sin(2 * math.pi * arc * i / segs) * R, 0)) for i in range(m)]
        if arc >= 1.0:
            return self._ring_tube(pts, r, mat, sides, smooth)
        return self.tube(pts, [r] * len(pts), mat, sides, smooth)

    def _ring_tube(self, pts, r, mat, sides, smooth):
        bm = self.bm
        n = len(pts)
        rings = []
        for i, p in enumerate(pts):
            t = (pts[(i + 1) % n] - pts[i - 1]).normalized()
            f = frame(t)
            rings.append([bm.verts.new(p + f @ Vector((math.cos(2 * math.pi * k / sides) * r,
                                                       math.sin(2 * math.pi * k / sides) * r, 0)))
                          for k in range(sides)])
        for i in range(n):
            for k in range(sides):
                j = (i + 1) % n
                bm.faces.new((rings[i][k], rings[i][(k + 1) % sides], rings[j][(k + 1) % sides], rings[j][k]))
        return self._finish([v for rr in rings for v in rr], mat, smooth)

    def leaf(self, base, yaw, pitch, length, width, mat, droop=0.6, segs=4, fold=0.25,
             shape=0.8, twist=0.0):
        """A curved leaf blade from base: out along yaw, rising at pitch, bending down by droop."""
        bm = self.bm
        base = Vector(base)
        pos = base.copy()
        cols = []
        step = length / segs
        side = Vector((-math.sin(yaw), math.cos(yaw), 0))
        for i in range(segs + 1):
            t = i / segs
            w = width * (math.sin(math.pi * min(t * 0.92 + 0.04, 1.0)) ** shape) * 0.5
            p = pitch - droop * t
            d = Vector((math.cos(yaw) * math.cos(p), math.sin(yaw) * math.cos(p), math.sin(p)))
            up = d.cross(side).normalized() * -1
            s = side * math.cos(twist * t) + up * math.sin(twist * t)
            cols.append((bm.verts.new(pos - s * w + up * w * fold), bm.verts.new(pos),
                         bm.verts.new(pos + s * w + up * w * fold)))
            pos = pos + d * step
        for i in range(segs):
            a, b = cols[i], cols[i + 1]
            bm.faces.new((a[0], a[1], b[1], b[0]))
            bm.faces.new((a[1], a[2], b[2], b[1]))
        return self._finish([v for c in cols for v in c], mat, True)

    def card(self, pos, size, mat, rot=(0, 0, 0)):
        """A flat quad (size x, y) turned by rot, for petals and flat details."""
        bm = self.bm
        m = placed(pos, rot)
        sx, sy = size[0] / 2, size[1] / 2
        vs = [bm.verts.new(m @ Vector(c)) for c in ((-sx, -sy, 0), (sx, -sy, 0), (sx, sy, 0), (-sx, sy, 0))]
        bm.faces.new(vs)
        return self._finish(vs, mat, False)

    def petals(self, centre, n, length, width, mat, tilt=0.15, droop=0.1, seed=0, yaw0=0.0,
               up=(0, 0, 1)):
        """A ring of petals round a flower centre."""
        c = Vector(centre)
        for k in range(n):
            yaw = yaw0 + 2 * math.pi * k / n
            self.leaf(c, yaw, tilt, length, width, mat, droop=droop, segs=2, fold=0.15, shape=0.6)

    def bounds(self):
        xs = [v.co for v in self.bm.verts]
        lo = Vector((min(v.x for v in xs), min(v.y for v in xs), min(v.z for v in xs)))
        hi = Vector((max(v.x for v in xs), max(v.y for v in xs), max(v.z for v in xs)))
        return lo, hi

    def fit(self, span=None, height=None):
        """Scales the part uniformly about its foot so that its larger ground size is span (or
        its height is height)."""
        lo, hi = self.bounds()
        if span is not None:
            k = span / max(hi.x - lo.x, hi.y - lo.y)
        else:
            k = height / (hi.z - lo.z)
        foot = Vector(((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, lo.z))
        for v in self.bm.verts:
            v.co = foot + (v.co - foot) * k
        return self

    def move(self, d):
        for v in self.bm.verts:
            v.co += Vector(d)
        return self

    def scale(self, k, about=(0, 0, 0)):
        c = Vector(about)
        for v in self.bm.verts:
            v.co = c + (v.co - c) * k
        return self


def cycles(scene, samples, bounces, clamp):
    """Cycles on the CPU with a modest sample count (SAMPLES in the environment overrides it);
    no denoiser in this build, so indirect light is clamped against fireflies instead."""
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = int(os.environ.get("SAMPLES", str(samples)))
    scene.cycles.max_bounces = bounces
    scene.cycles.sample_clamp_indirect = clamp
    scene.cycles.use_denoising = False


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def export(model_id, parts, origin_offsets=None):
    """Writes the parts as one glTF scene, one mesh node per part in the given order (call
    reset() before building the parts)."""
    scene = bpy.context.scene
    # The model stands on the ground: its lowest point at height 0.
    floor = min(part.bounds()[0].z for part in parts)
    for part in parts:
        part.move((0, 0, -floor))
    for i, part in enumerate(parts):
        me = bpy.data.meshes.new(f"{model_id}_{i}")
        bmesh.ops.recalc_face_normals(part.bm, faces=part.bm.faces)
        part.bm.to_mesh(me)
        for m in part.mats:
            me.materials.append(m)
        # Names sort in order, so the exporter keeps the variant order.
        obj = bpy.data.objects.new(f"v{i:02d}_{part.name}", me)
        scene.collection.objects.link(obj)
    out = os.path.join(ROOT, "assets", "models", model_id)
    os.makedirs(out, exist_ok=True)
    for f in os.listdir(out):
        os.remove(os.path.join(out, f))
    bpy.ops.export_scene.gltf(filepath=os.path.join(out, f"{model_id}_1k.gltf"),
                              export_format="GLTF_SEPARATE", export_yup=True, export_apply=True,
                              export_normals=True, export_texcoords=False, export_cameras=False,
                              export_lights=False, use_selection=False)
    tris = sum(len(f.verts) - 2 for p in parts for f in p.bm.faces)
    return tris
