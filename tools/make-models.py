"""Builds the game's models into assets/models/*.glb: the house with its garden,
the furniture, the trapdoor, the items and the range's props.

Run it through Blender (a developer's tool only; the .glb files are committed):
    tools/make-models [OUTDIR]
which is  blender -b --factory-startup -P tools/make-models.py -- [OUTDIR]

Why this way: the shapes are a few hundred boxes and turned profiles, easier to
write as code than to model by hand, and code can be read in a review. Blender
is used only for what it does fast in C: its BVH tree casts the rays that bake
ambient occlusion and each room's light into the vertex colours. The glTF is
written here, not by Blender's exporter, so the bytes depend on nothing but this
file and Blender's maths: no timestamps, no exporter version, fixed ray sets,
so the same Blender writes the same files.

Models are built in the game's own axes: x east, y up, z north, metres; a
model's front faces +z unless said otherwise, and triangles wind
counter-clockwise seen from outside. The writer turns them into glTF's axes,
which are ours with x mirrored, and colours into glTF's linear values. Furniture carries its colour in COLOR_0 (albedo times occlusion) with a
white material, so a whole room folds into few draws; the house's floors and
walls carry small generated textures, their vertex colours the baked light.
"""

import json
import math
import os
import struct
import sys
import zlib

from mathutils import Matrix, Vector
from mathutils.bvhtree import BVHTree

# ---------------------------------------------------------------- colours


def hexc(s):
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255)


WOOD = hexc("a8754a")
WOOD_DARK = hexc("6e4a30")
WOOD_LIGHT = hexc("d2a679")
WHITE = hexc("f2efe8")
STEEL = hexc("b9c0c6")
BLACK = hexc("2a2a2e")
CHROME = hexc("d8dde2")

# ---------------------------------------------------------------- geometry


class Prim:
    def __init__(self):
        self.pos, self.nrm, self.uv, self.alb, self.idx = [], [], [], [], []


class Model:
    """Triangles grouped by material. `xf` places what is added next."""

    def __init__(self, name):
        self.name = name
        self.prims = {}
        self.xf = Matrix.Identity(4)
        self.cell = 0.3  # largest quad side, so baked light has vertices to vary on

    def prim(self, mat):
        return self.prims.setdefault(mat, Prim())

    def grid(self, mat, o, U, V, u0, u1, v0, v1, color, uvs=None):
        """A flat rectangle o + U*u + V*v over [u0,u1]x[v0,v1], facing U x V."""
        if u1 - u0 < 1e-6 or v1 - v0 < 1e-6:
            return
        o, U, V = Vector(o), Vector(U), Vector(V)
        rot = self.xf.to_3x3()
        n = (rot @ U.cross(V)).normalized()
        nu = max(1, math.ceil((u1 - u0) / self.cell - 1e-6))
        nv = max(1, math.ceil((v1 - v0) / self.cell - 1e-6))
        p = self.prim(mat)
        base = len(p.pos)
        for j in range(nv + 1):
            v = v0 + (v1 - v0) * j / nv
            for i in range(nu + 1):
                u = u0 + (u1 - u0) * i / nu
                w = self.xf @ (o + U * u + V * v)
                p.pos.append(tuple(w))
                p.nrm.append(tuple(n))
                p.alb.append(color)
                p.uv.append(uvs(u, v) if uvs else (u, v))
        for j in range(nv):
            for i in range(nu):
                a = base + j * (nu + 1) + i
                b, c, d = a + 1, a + nu + 2, a + nu + 1
                p.idx += [a, b, c, a, c, d]

    def box(self, mat, lo, hi, color, skip=()):
        """An axis-aligned box; `skip` names faces left out ('-y', '+z', ...)."""
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        dx, dy, dz = x1 - x0, y1 - y0, z1 - z0
        faces = {
            "+x": ((x1, y0, z0), (0, 1, 0), (0, 0, 1), dy, dz),
            "-x": ((x0, y0, z0), (0, 0, 1), (0, 1, 0), dz, dy),
            "+y": ((x0, y1, z0), (0, 0, 1), (1, 0, 0), dz, dx),
            "-y": ((x0, y0, z0), (1, 0, 0), (0, 0, 1), dx, dz),
            "+z": ((x0, y0, z1), (1, 0, 0), (0, 1, 0), dx, dy),
            "-z": ((x0, y0, z0), (0, 1, 0), (1, 0, 0), dy, dx),
        }
        for key, (o, U, V, lu, lv) in faces.items():
            if key not in skip:
                self.grid(mat, o, U, V, 0, lu, 0, lv, color, uvs=world_uv(o, U, V))

    def span(self, mat, a, b, color):
        """A box between any two opposite corners."""
        self.box(mat, tuple(min(a[k], b[k]) for k in range(3)), tuple(max(a[k], b[k]) for k in range(3)), color)

    def cbox(self, mat, c, size, color, skip=()):
        """A box by centre and size."""
        lo = tuple(c[i] - size[i] / 2 for i in range(3))
        hi = tuple(c[i] + size[i] / 2 for i in range(3))
        self.box(mat, lo, hi, color, skip)

    def lathe(self, mat, profile, color, segs=12, smooth=True, cap_bottom=True, cap_top=True, at=(0, 0, 0)):
        """Turned about the y axis through `at`: profile is (radius, y) bottom to top.
        `color` is one colour or one per profile point."""
        cols = color if isinstance(color[0], tuple) else [color] * len(profile)
        ax, ay, az = at
        p = self.prim(mat)
        rot = self.xf.to_3x3()

        def put(pt, n, col):
            p.pos.append(tuple(self.xf @ Vector(pt)))
            p.nrm.append(tuple((rot @ Vector(n)).normalized()))
            p.alb.append(col)
            p.uv.append((0.0, 0.0))
            return len(p.pos) - 1

        def ring_dir(k):
            a = 2 * math.pi * k / segs
            return math.cos(a), math.sin(a)

        for s in range(len(profile) - 1):
            (r0, y0), (r1, y1) = profile[s], profile[s + 1]
            # outward normal of the slanted strip in the (r, y) plane
            nr, ny = (y1 - y0), -(r1 - r0)
            ln = math.hypot(nr, ny) or 1
            nr, ny = nr / ln, ny / ln
            for k in range(segs):
                c0, s0 = ring_dir(k)
                c1, s1 = ring_dir(k + 1)
                if smooth:
                    na0, na1 = (nr * c0, ny, nr * s0), (nr * c1, ny, nr * s1)
                else:
                    cm, sm = ring_dir(k + 0.5)
                    na0 = na1 = (nr * cm, ny, nr * sm)
                a = put((ax + r0 * c0, ay + y0, az + r0 * s0), na0, cols[s])
                b = put((ax + r0 * c1, ay + y0, az + r0 * s1), na1, cols[s])
                c = put((ax + r1 * c1, ay + y1, az + r1 * s1), na1, cols[s + 1])
                d = put((ax + r1 * c0, ay + y1, az + r1 * s0), na0, cols[s + 1])
                # angle grows from +x towards +z: seen from outside that is clockwise
                p.idx += [a, d, c, a, c, b]
        for cap, (r, y), ny in ((cap_bottom, profile[0], -1), (cap_top, profile[-1], 1)):
            if not cap or r <= 1e-6:
                continue
            col = cols[0] if ny < 0 else cols[-1]
            centre = put((ax, ay + y, az), (0, ny, 0), col)
            ids = [put((ax + r * ring_dir(k)[0], ay + y, az + r * ring_dir(k)[1]), (0, ny, 0), col) for k in range(segs)]
            for k in range(segs):
                i0, i1 = ids[k], ids[(k + 1) % segs]
                p.idx += [centre, i1, i0] if ny > 0 else [centre, i0, i1]

    def cyl(self, mat, at, r, h, color, segs=12, smooth=True, caps=True):
        self.lathe(mat, [(r, 0), (r, h)], color, segs, smooth, caps, caps, at)

    def merge(self, other):
        """Takes in another model's triangles, as they are."""
        for mat, q in other.prims.items():
            p = self.prim(mat)
            base = len(p.pos)
            p.pos += q.pos
            p.nrm += q.nrm
            p.uv += q.uv
            p.alb += q.alb
            p.idx += [base + i for i in q.idx]

    def place(self, m):
        return Placed(self, m)


class Placed:
    """`with model.place(matrix):` adds in a moved frame."""

    def __init__(self, model, m):
        self.model, self.m = model, m

    def __enter__(self):
        self.old = self.model.xf
        self.model.xf = self.old @ self.m

    def __exit__(self, *a):
        self.model.xf = self.old


def at(x, y, z, yaw=0.0, pitch=0.0, roll=0.0):
    """A frame at (x, y, z) turned by yaw about y, then pitch about x, then roll about z (degrees)."""
    return (
        Matrix.Translation((x, y, z))
        @ Matrix.Rotation(math.radians(yaw), 4, "Y")
        @ Matrix.Rotation(math.radians(pitch), 4, "X")
        @ Matrix.Rotation(math.radians(roll), 4, "Z")
    )


def world_uv(o, U, V):
    """Texture coordinates in metres along the face's two axes, continuous across faces."""
    o, U, V = Vector(o), Vector(U), Vector(V)

    def f(u, v):
        p = o + U * u + V * v
        n = U.cross(V)
        if abs(n.y) > 0.5:
            return (p.x, p.z)
        if abs(n.x) > 0.5:
            return (p.z, -p.y)
        return (p.x, -p.y)

    return f


# ---------------------------------------------------------------- baking

# Fixed, low-discrepancy ray sets: the bake is the same on every run.
def hemisphere(count):
    dirs = []
    for i in range(count):
        u = (i + 0.5) / count
        v, f, k = 0.0, 0.5, i
        while k:
            v += f * (k & 1)
            k >>= 1
            f *= 0.5
        r, phi = math.sqrt(u), 2 * math.pi * v
        dirs.append((r * math.cos(phi), r * math.sin(phi), math.sqrt(max(0.0, 1 - u))))
    return dirs


AO_RAYS = hemisphere(40)


def frame_of(n):
    n = Vector(n)
    t = Vector((0, 1, 0)) if abs(n.y) < 0.9 else Vector((1, 0, 0))
    t = t.cross(n).normalized()
    return t, n.cross(t), n


class Light:
    """A baked light: a point (lamp) or a rectangle of sky (window)."""

    def __init__(self, pos, color, power, normal=None, extent=None):
        self.pos, self.color, self.power = Vector(pos), color, power
        self.normal = Vector(normal) if normal else None
        self.extent = extent  # two half-axis vectors of a window


def bake(model, ao_reach=0.8, ao_strength=0.85, ground=None, ambient=None, lights=(), extra=()):
    """Multiplies every vertex colour by its occlusion and, when given, by the
    light that reaches it: ambient(p) plus the lights, each shadowed by a ray."""
    verts, polys = [], []
    for p in list(model.prims.values()) + list(extra):
        base = len(verts)
        verts += [Vector(v) for v in p.pos]
        polys += [(base + p.idx[i], base + p.idx[i + 1], base + p.idx[i + 2]) for i in range(0, len(p.idx), 3)]
    if ground is not None:
        base = len(verts)
        g = 50.0
        verts += [Vector((-g, ground, -g)), Vector((g, ground, -g)), Vector((g, ground, g)), Vector((-g, ground, g))]
        polys += [(base, base + 2, base + 1), (base, base + 3, base + 2)]
    tree = BVHTree.FromPolygons(verts, polys, epsilon=0.0)
    for p in model.prims.values():
        for i, (pos, nrm) in enumerate(zip(p.pos, p.nrm)):
            n = Vector(nrm)
            o = Vector(pos) + n * 0.003
            t, b, n = frame_of(n)
            occ = 0.0
            for dx, dy, dz in AO_RAYS:
                d = t * dx + b * dy + n * dz
                hit = tree.ray_cast(o, d, ao_reach)
                if hit[0] is not None:
                    occ += 1.0 - (hit[3] / ao_reach) ** 0.7
            ao = 1.0 - ao_strength * occ / len(AO_RAYS)
            light = (1.0, 1.0, 1.0)
            if ambient:
                light = list(ambient(o))
                for L in lights:
                    add = light_at(tree, o, n, L)
                    light = [light[k] + add * L.color[k] for k in range(3)]
            col = p.alb[i]
            p.alb[i] = tuple(min(1.0, col[k] * ao * light[k]) for k in range(3))


def light_at(tree, o, n, L):
    """How much of light L reaches a point o with normal n (shadowed)."""
    samples = [L.pos]
    if L.extent:
        ea, eb = L.extent
        samples = [L.pos + ea * sa + eb * sb for sa in (-0.3, 0.3) for sb in (-0.3, 0.3)]
    total = 0.0
    for s in samples:
        d = s - o
        dist = d.length
        if dist < 1e-4:
            continue
        d /= dist
        cos_r = n.dot(d)
        if cos_r <= 0:
            continue
        cos_l = 1.0
        if L.normal is not None:
            cos_l = -L.normal.dot(d)
            if cos_l <= 0:
                continue
        hit = tree.ray_cast(o, d, dist - 0.05)
        if hit[0] is not None:
            continue
        total += cos_r * cos_l / (1.0 + dist * dist * 0.35)
    return L.power * total / len(samples)


# ---------------------------------------------------------------- textures


def png_bytes(w, h, rgb):
    raw = b"".join(b"\x00" + bytes(rgb[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def hash01(*k):
    h = 2166136261
    for v in k:
        h = ((h ^ (v & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 1274126177) & 0xFFFFFFFF
    return (h & 0xFFFF) / 65535.0


def texture(size, shade):
    """A size x size RGB picture from shade(x, y) -> rgb in 0..1, x and y in 0..1."""
    out = bytearray()
    for py in range(size):
        for px in range(size):
            c = shade((px + 0.5) / size, (py + 0.5) / size, px, py)
            out += bytes(max(0, min(255, int(round(v * 255)))) for v in c)
    return png_bytes(size, size, out)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def scale(c, f):
    return tuple(v * f for v in c)


def tex_planks(base, dark):
    # 1 repeat = 1.2 m: six boards, staggered joints, quiet grain
    def shade(x, y, px, py):
        board = int(x * 6)
        fx = x * 6 - board
        off = hash01(board, 7) * 0.8
        fy = (y + off) % 1.0
        tone = 0.9 + 0.2 * hash01(board, int((y + off) // 0.5))
        grain = 0.04 * math.sin((fx * 9 + 3 * math.sin(y * 12 + board)) * math.pi)
        c = scale(base, tone + grain)
        if fx < 0.04 or fx > 0.96 or abs(fy - 0.5) < 0.006:
            c = dark
        return c

    return shade


def tex_checker(a, b, grout):
    # 1 repeat = 0.8 m: four tiles of 0.4
    def shade(x, y, px, py):
        fx, fy = (x * 2) % 1.0, (y * 2) % 1.0
        if fx < 0.03 or fy < 0.03:
            return grout
        return a if (int(x * 2) + int(y * 2)) % 2 == 0 else b

    return shade


def tex_tiles(a, grout, n, joint, vary):
    """n x n square tiles a repeat, each its own tone within `vary`, joints `joint` of a tile wide."""

    def shade(x, y, px, py):
        fx, fy = (x * n) % 1.0, (y * n) % 1.0
        if fx < joint or fy < joint:
            return grout
        return scale(a, 1 - vary / 2 + vary * hash01(int(x * n), int(y * n), n))

    return shade


def tex_stripes(a, b, c):
    # 1 repeat = 0.8 m
    def shade(x, y, px, py):
        f = x % 1.0
        if f < 0.38:
            return a
        if f < 0.44 or 0.56 < f < 0.62:
            return c
        return b

    return shade


def tex_flowers(bg, dot, leaf):
    # 1 repeat = 0.6 m: a small repeating sprig, offset every other row
    def shade(x, y, px, py):
        for cx, cy in ((0.25, 0.25), (0.75, 0.75)):
            dx, dy = x - cx, y - cy
            r = math.hypot(dx, dy)
            if r < 0.045:
                return hexc("f7e08a")
            a = math.atan2(dy, dx)
            if r < 0.1 + 0.03 * math.cos(a * 5):
                return dot
            if 0.1 < r < 0.16 and abs(math.sin(a - 0.8)) < 0.25:
                return leaf
        return bg

    return shade


def tex_carpet(base):
    def shade(x, y, px, py):
        n = hash01(px, py)
        return scale(base, 0.93 + 0.1 * n)

    return shade


def tex_siding(a, line):
    # 1 repeat = 1 m: eight clapboards
    def shade(x, y, px, py):
        f = (y * 8) % 1.0
        return scale(a, 0.85 + 0.15 * f) if f > 0.08 else line

    return shade


def tex_roof(a, line):
    # 1 repeat = 1 m: rows of shingles, joints staggered
    def shade(x, y, px, py):
        row = int(y * 5)
        fy = (y * 5) % 1.0
        fx = (x * 4 + 0.5 * (row % 2)) % 1.0
        if fy < 0.1 or fx < 0.05:
            return line
        return scale(a, 0.9 + 0.15 * (1 - fy) + 0.06 * hash01(row, int(x * 4 + 0.5 * (row % 2))))

    return shade


def tex_grass(a):
    def shade(x, y, px, py):
        n = hash01(px // 2, py // 2, 11)
        return scale(a, 0.9 + 0.16 * n)

    return shade


# material name -> (baseColor, texture (size, shader, metres a repeat) or None, emissive)
MATERIALS = {
    "paint": ((1, 1, 1), None, None),
    "glow": ((1.0, 0.93, 0.7), None, (1.0, 0.9, 0.6)),
    "screen": ((0.45, 0.6, 0.7), None, (0.1, 0.16, 0.2)),  # glass: a television, a mirror, lenses
    "sky": ((0.75, 0.88, 1.0), None, (0.75, 0.88, 1.0)),
    "kitchen_floor": ((1, 1, 1), (64, tex_checker(hexc("e9e2d0"), hexc("b9503a"), hexc("8a7d70")), 0.8), None),
    "kitchen_wall": ((1, 1, 1), (64, tex_tiles(hexc("cfe3e0"), hexc("9fb5b2"), 6, 0.08, 0.06), 0.6), None),
    "living_floor": ((1, 1, 1), (128, tex_planks(hexc("b07a4a"), hexc("5e3e26")), 1.2), None),
    "living_wall": ((1, 1, 1), (64, tex_stripes(hexc("e7d7b0"), hexc("d3b98a"), hexc("a8884f")), 0.8), None),
    "bedroom_floor": ((1, 1, 1), (64, tex_carpet(hexc("6f86b8")), 0.5), None),
    "bedroom_wall": ((1, 1, 1), (64, tex_flowers(hexc("f0dfe2"), hexc("d98ca0"), hexc("8fb58a")), 0.6), None),
    "hall_floor": ((1, 1, 1), (64, tex_tiles(hexc("9c9a93"), hexc("5f5c57"), 2, 0.025, 0.12), 1.2), None),
    "hall_wall": ((1, 1, 1), (64, tex_stripes(hexc("b9cbb0"), hexc("a9bd9f"), hexc("95aa8b")), 0.5), None),
    "plaster": ((0.95, 0.94, 0.9), None, None),
    "siding": ((1, 1, 1), (64, tex_siding(hexc("e8e1cf"), hexc("9c9584")), 1.0), None),
    "roof": ((1, 1, 1), (64, tex_roof(hexc("9b4a36"), hexc("5a2a20")), 1.0), None),
    "grass": ((1, 1, 1), (64, tex_grass(hexc("6fa04a")), 2.0), None),
    "range_floor": ((1, 1, 1), (64, tex_grass(hexc("c9b48a")), 2.0), None),
    "block_wall": ((1, 1, 1), (64, tex_tiles(hexc("b8b4ab"), hexc("8d8a83"), 3, 0.04, 0.1), 1.2), None),
}


# ---------------------------------------------------------------- glTF writer


def linear(c):
    """glTF keeps colour factors and vertex colours linear; ours are picked as seen (sRGB)."""
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def grid_step(extent, steps):
    """The finest power-of-two step that spans `extent` in `steps`: exact in floats and JSON."""
    step = 2.0 ** -24
    while extent > step * steps:
        step *= 2
    return step


def write_glb(model, path):
    """One primitive per material; sorted names keep the order fixed.

    Vertices are stored small (KHR_mesh_quantization): positions as int16 on one
    grid for the whole model, so faces of two materials still meet exactly, with
    the node's scale and translation turning them back into metres; normals as
    int8; UVs as uint16 on a grid per material, turned back by the texture's
    KHR_texture_transform, which keeps world UVs well past 1 tiling. Identical
    vertices are kept once, in the order the triangles first use them, and each
    attribute has a view of its own: both let gzip and brotli find more repeats."""
    bin_ = bytearray()
    views, accessors, materials, textures, images = [], [], [], [], []

    def view(data, target=None, stride=None):
        while len(bin_) % 4:
            bin_.append(0)
        v = {"buffer": 0, "byteOffset": len(bin_), "byteLength": len(data)}
        if stride:
            v["byteStride"] = stride
        if target:
            v["target"] = target
        bin_.extend(data)
        views.append(v)
        return len(views) - 1

    def accessor(data, comp, count, kind, target, norm=False, minmax=None, stride=None):
        a = {"bufferView": view(data, target, stride), "componentType": comp, "count": count, "type": kind}
        if norm:
            a["normalized"] = True
        if minmax:
            a["min"], a["max"] = minmax
        accessors.append(a)
        return len(accessors) - 1

    def bounds(points):
        return [min(v[k] for v in points) for k in range(3)], [max(v[k] for v in points) for k in range(3)]

    def extent(box):
        return max(box[1][k] - box[0][k] for k in range(3))

    used = [mat for mat in sorted(model.prims) if model.prims[mat].idx]
    # glTF's axes are ours with x mirrored; the mirror also turns each triangle round
    mirrored = {mat: [(-x, y, z) for x, y, z in model.prims[mat].pos] for mat in used}
    # Positions share one int16 grid of at most 2^-10 m (half a millimetre off at
    # worst); what is too wide for it, as the lawn, stays float under a node of its own.
    reach = 2.0 ** -10 * 65532
    fine = [mat for mat in used if extent(bounds(mirrored[mat])) <= reach]
    box = bounds([v for mat in fine for v in mirrored[mat]]) if fine else None
    if box and extent(box) > reach:
        fine, box = [], None
    step, centre = 1.0, [0.0, 0.0, 0.0]
    if box:
        # 65532 of int16's 65535 steps: the centre's rounding needs half a step each side
        step = grid_step(extent(box), 65532)
        centre = [round((box[0][k] + box[1][k]) / 2 / step) * step for k in range(3)]
    groups = {True: [], False: []}
    worst = [0.0, 0.0]  # metres off, texels off
    kept = 0

    for mat in used:
        p = model.prims[mat]
        base, tex, emissive = MATERIALS[mat]
        m = {"name": mat, "pbrMetallicRoughness": {"baseColorFactor": [round(linear(c), 4) for c in base] + [1.0],
                                                    "metallicFactor": 0.0, "roughnessFactor": 0.9}}
        if emissive:
            m["emissiveFactor"] = [round(linear(c), 4) for c in emissive]
        quantised = mat in fine
        if quantised:
            qpos = [tuple(round((v[k] - centre[k]) / step) for k in range(3)) for v in mirrored[mat]]
            worst[0] = max([worst[0]] + [abs(q[k] * step + centre[k] - v[k]) for q, v in zip(qpos, mirrored[mat])
                                         for k in range(3)])
        else:
            qpos = [tuple(round(c, 5) for c in v) for v in mirrored[mat]]  # fixed precision: no drift between runs
        qnrm = [tuple(max(-127, min(127, round(c * 127))) for c in (-x, y, z)) for x, y, z in p.nrm]
        qcol = [tuple(max(0, min(255, round(linear(c) * 255))) for c in v) for v in p.alb]
        quv = [()] * len(p.pos)
        if tex:
            size, shader, repeat = tex
            uv = [(u / repeat, v / repeat) for u, v in p.uv]
            # whole tiles off the offset: the sampler repeats, so that shifts nothing
            uv0 = [math.floor(min(t[k] for t in uv)) for k in range(2)]
            uv_step = grid_step(max(max(t[k] for t in uv) - uv0[k] for k in range(2)), 65534)
            quv = [tuple(round((t[k] - uv0[k]) / uv_step) for k in range(2)) for t in uv]
            worst[1] = max([worst[1]] + [abs(q[k] * uv_step + uv0[k] - t[k]) * size for q, t in zip(quv, uv)
                                         for k in range(2)])
            img = texture(size, shader)
            images.append({"bufferView": view(img), "mimeType": "image/png"})
            textures.append({"sampler": 0, "source": len(images) - 1})
            m["pbrMetallicRoughness"]["baseColorTexture"] = {
                "index": len(textures) - 1,
                "extensions": {"KHR_texture_transform": {"offset": uv0, "scale": [uv_step, uv_step]}}}
        materials.append(m)

        # one vertex for each different one, numbered by first use
        number, order, tris = {}, [], []
        for i in range(0, len(p.idx), 3):
            for k in (0, 2, 1):
                old = p.idx[i + k]
                key = (qpos[old], qnrm[old], qcol[old], quv[old])
                if key not in number:
                    number[key] = len(order)
                    order.append(old)
                tris.append(number[key])
        n = len(order)
        kept += n
        plo = [min(qpos[i][k] for i in order) for k in range(3)]
        phi = [max(qpos[i][k] for i in order) for k in range(3)]
        attrs = {
            # int16 VEC3 and int8 VEC3, each padded to the 4-byte alignment a vertex element needs
            "POSITION": accessor(b"".join(struct.pack("<3hxx", *qpos[i]) for i in order), 5122, n, "VEC3", 34962,
                                 minmax=(plo, phi), stride=8) if quantised else
            accessor(b"".join(struct.pack("<3f", *qpos[i]) for i in order), 5126, n, "VEC3", 34962, minmax=(plo, phi)),
            "NORMAL": accessor(b"".join(struct.pack("<3bx", *qnrm[i]) for i in order), 5120, n, "VEC3", 34962,
                               norm=True, stride=4),
            "COLOR_0": accessor(b"".join(struct.pack("<4B", *qcol[i], 255) for i in order), 5121, n, "VEC4", 34962,
                                norm=True),
        }
        if tex:
            attrs["TEXCOORD_0"] = accessor(b"".join(struct.pack("<2H", *quv[i]) for i in order), 5123, n, "VEC2",
                                           34962)
        # the largest value of each index type means a restart: never an index
        code, comp = ("B", 5121) if n < 255 else ("H", 5123) if n < 65535 else ("I", 5125)
        ind = accessor(struct.pack("<%d%s" % (len(tris), code), *tris), comp, len(tris), "SCALAR", 34963)
        groups[quantised].append({"attributes": attrs, "indices": ind, "material": len(materials) - 1})

    meshes, nodes = [], []
    for quantised in (True, False):
        if groups[quantised]:
            nodes.append({"name": model.name, "mesh": len(meshes)})
            if quantised:
                nodes[-1].update({"translation": centre, "scale": [step] * 3})
            meshes.append({"name": model.name, "primitives": groups[quantised]})
    extensions = ["KHR_mesh_quantization"] + (["KHR_texture_transform"] if images else [])
    doc = {
        "asset": {"version": "2.0", "generator": "burrow tools/make-models"},
        "extensionsUsed": extensions,
        "extensionsRequired": extensions,
        "scene": 0,
        "scenes": [{"nodes": list(range(len(meshes)))}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(bin_)}],
    }
    if images:
        doc["images"], doc["textures"] = images, textures
        doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}]
    js = json.dumps(doc, separators=(",", ":")).encode()
    js += b" " * (-len(js) % 4)
    while len(bin_) % 4:
        bin_.append(0)
    total = 12 + 8 + len(js) + 8 + len(bin_)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
        f.write(struct.pack("<II", len(bin_), 0x004E4942) + bytes(bin_))
    return "%6d vertices kept, off by %.3f mm and %.3f texels at most" % (kept, worst[0] * 1000, worst[1])


def tri(model, mat, a, b, c, color):
    """One flat triangle, counter-clockwise seen from its front."""
    p = model.prim(mat)
    a, b, c = (model.xf @ Vector(v) for v in (a, b, c))
    n = (b - a).cross(c - a).normalized()
    for v in (a, b, c):
        p.pos.append(tuple(v))
        p.nrm.append(tuple(n))
        p.alb.append(color)
        p.uv.append((v.x + v.z, -v.y))
    k = len(p.pos)
    p.idx += [k - 3, k - 2, k - 1]


AXES = {"x": Vector((1, 0, 0)), "y": Vector((0, 1, 0)), "z": Vector((0, 0, 1))}


def face(model, mat, nax, c, s, ax1, r1, ax2, r2, color=(1, 1, 1), holes=()):
    """A rectangle in the plane nax = c facing sign s, over r1 along ax1 and r2
    along ax2, less the holes (each ((a0, a1), (b0, b1)) in the same terms)."""
    for (a0, a1), (b0, b1) in split_rect(r1, r2, holes):
        U, V = AXES[ax1], AXES[ax2]
        o = AXES[nax] * c
        if U.cross(V).dot(AXES[nax]) * s > 0:
            model.grid(mat, o, U, V, a0, a1, b0, b1, color, uvs=world_uv(o, U, V))
        else:
            model.grid(mat, o, V, U, b0, b1, a0, a1, color, uvs=world_uv(o, V, U))


def split_rect(r1, r2, holes):
    """The cells of r1 x r2 cut at every hole edge, without the cells inside a hole."""
    xs = sorted({r1[0], r1[1]} | {v for h in holes for v in h[0] if r1[0] < v < r1[1]})
    ys = sorted({r2[0], r2[1]} | {v for h in holes for v in h[1] if r2[0] < v < r2[1]})
    cells = []
    for j in range(len(ys) - 1):
        for i in range(len(xs) - 1):
            cx, cy = (xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2
            if not any(h[0][0] < cx < h[0][1] and h[1][0] < cy < h[1][1] for h in holes):
                cells.append(((xs[i], xs[i + 1]), (ys[j], ys[j + 1])))
    return cells


# ---------------------------------------------------------------- the house
#
# The colliders of scenes/gathering.json are the plan: outer walls 0.2 thick on
# x = +-8.1 and z = +-6.1, a wall on x = 0 and one on z = 0 with doorways,
# 3 m high under a ceiling. Rooms by quarter: kitchen north-west, living room
# south-west, bedroom north-east, hall south-east. The hatch opens at (5.25, 2).

H = 3.0  # room height
HATCH = (4.45, 6.05, 1.2, 2.8)  # hole in the floor: x0, x1, z0, z1
FRONT_DOOR = (4.75, 5.75)


def room_of(x, z):
    if abs(x) > 8.0 or abs(z) > 6.0:
        return "out"
    return ("kitchen" if z > 0 else "living") if x < 0 else ("bedroom" if z > 0 else "hall")


# run axis, fixed axis, fixed coordinate, run range, openings (run range, y range, kind)
WALLS = [
    ("x", "z", 6.1, (-8.2, 0), [((-2.9, -1.7), (1.55, 2.55), "window")]),
    ("x", "z", 6.1, (0, 8.2), [((1.7, 2.7), (1.55, 2.55), "window"), ((6.6, 7.6), (1.0, 2.4), "window")]),
    ("x", "z", -6.1, (-8.2, 0), [((-3.7, -2.3), (1.7, 2.6), "window")]),
    ("x", "z", -6.1, (0, 8.2), [(FRONT_DOOR, (0, 2.15), "front"), ((2.3, 3.5), (1.0, 2.4), "window")]),
    ("z", "x", -8.1, (-6.0, 0), [((-2.7, -1.1), (0.9, 2.4), "window")]),
    ("z", "x", -8.1, (0, 6.0), [((2.0, 3.4), (1.0, 2.4), "window")]),
    ("z", "x", 8.1, (-6.0, 0), [((-5.3, -4.3), (1.0, 2.4), "window")]),
    ("z", "x", 8.1, (0, 6.0), [((3.2, 4.4), (0.9, 2.4), "window")]),
    ("z", "x", 0.0, (-6.0, 0), [((-3.0, -1.5), (0, 2.15), "door")]),
    ("z", "x", 0.0, (0, 6.0), [((2.0, 3.5), (0, 2.15), "door")]),
    ("x", "z", 0.0, (-8.0, 0), [((-5.0, -3.5), (0, 2.15), "door")]),
    ("x", "z", 0.0, (0, 8.0), [((4.5, 6.0), (0, 2.15), "door")]),
]
T = 0.1  # half a wall's thickness

LAMPS = {  # room: (x, z, light colour)
    "kitchen": (-4.0, 3.0, (1.0, 0.98, 0.92)),
    "living": (-4.6, -3.2, (1.0, 0.85, 0.62)),
    "bedroom": (3.0, 3.2, (1.0, 0.82, 0.7)),
    "hall": (4.0, -3.4, (0.95, 0.93, 0.88)),
}
AMBIENT = {
    "kitchen": (0.62, 0.64, 0.66),
    "living": (0.55, 0.5, 0.45),
    "bedroom": (0.56, 0.5, 0.5),
    "hall": (0.5, 0.52, 0.55),
}


def point3(run_ax, fix_ax, fix, run, y):
    v = {"y": y, run_ax: run, fix_ax: fix}
    return Vector((v["x"], v["y"], v["z"]))


def house():
    m = Model("house")
    m.cell = 0.6
    lights = []
    trim = WHITE
    for run_ax, fix_ax, fix, rr, holes in WALLS:
        outer = abs(fix) > 1
        for s in (1, -1):
            mid = (rr[0] + rr[1]) / 2
            probe = point3(run_ax, fix_ax, fix + s * 0.4, mid, 1)
            room = room_of(probe.x, probe.z)
            if room == "out":
                face(m, "siding", fix_ax, fix + s * T, s, run_ax, rr, "y", (-0.2, H + 0.2),
                     holes=[(h[0], h[1]) for h in holes])
            else:
                face(m, room + "_wall", fix_ax, fix + s * T, s, run_ax, rr, "y", (0, H),
                     holes=[(h[0], h[1]) for h in holes])
                # skirting along the wall, broken at doorways
                cuts = sorted(h[0] for h in holes if h[1][0] <= 0)
                a = rr[0]
                for c0, c1 in cuts + [(rr[1], rr[1])]:
                    if c0 - a > 0.01:
                        lo = point3(run_ax, fix_ax, fix + s * T, a, 0)
                        hi = point3(run_ax, fix_ax, fix + s * (T + 0.025), c0, 0.1)
                        m.span("paint", lo, hi, trim)
                    a = c1
        for (a0, a1), (y0, y1), kind in holes:
            # reveals: the inside of the opening
            face(m, "plaster", run_ax, a0, 1, fix_ax, (fix - T, fix + T), "y", (y0, y1))
            face(m, "plaster", run_ax, a1, -1, fix_ax, (fix - T, fix + T), "y", (y0, y1))
            face(m, "plaster", "y", y1, -1, run_ax, (a0, a1), fix_ax, (fix - T, fix + T))
            if y0 > 0:
                face(m, "plaster", "y", y0, 1, run_ax, (a0, a1), fix_ax, (fix - T, fix + T))
            for s in (1, -1):
                frame = trim
                w, d = 0.08, 0.03
                base = fix + s * T
                for lo, hi in (
                    (point3(run_ax, fix_ax, base, a0 - w, y0 if y0 > 0 else 0), point3(run_ax, fix_ax, base + s * d, a0, y1 + w)),
                    (point3(run_ax, fix_ax, base, a1, y0 if y0 > 0 else 0), point3(run_ax, fix_ax, base + s * d, a1 + w, y1 + w)),
                    (point3(run_ax, fix_ax, base, a0, y1), point3(run_ax, fix_ax, base + s * d, a1, y1 + w)),
                ):
                    m.span("paint", lo, hi, frame)
                if kind == "window":
                    lo = point3(run_ax, fix_ax, base - s * 0.02, a0 - 0.1, y0 - 0.05)
                    hi = point3(run_ax, fix_ax, base + s * 0.09, a1 + 0.1, y0)
                    m.span("paint", lo, hi, frame)
            if kind == "window":
                # the glazing bars across the middle of the opening
                c = (a0 + a1) / 2
                for lo, hi in (
                    (point3(run_ax, fix_ax, fix - 0.025, c - 0.025, y0), point3(run_ax, fix_ax, fix + 0.025, c + 0.025, y1)),
                    (point3(run_ax, fix_ax, fix - 0.025, a0, (y0 + y1) / 2 - 0.025), point3(run_ax, fix_ax, fix + 0.025, a1, (y0 + y1) / 2 + 0.025)),
                ):
                    m.span("paint", lo, hi, trim)
                # daylight through it, into the room on the inner side
                inward = -1 if fix > 0 else 1
                centre = point3(run_ax, fix_ax, fix + inward * T, c, (y0 + y1) / 2)
                n = AXES[fix_ax] * inward
                lights.append(Light(centre, (1.0, 0.97, 0.9), 2.2, normal=n,
                                    extent=(AXES[run_ax] * (a1 - a0), Vector((0, y1 - y0, 0)))))
            if kind in ("door", "front"):
                # a threshold strip across the doorway
                lo = point3(run_ax, fix_ax, fix - T - 0.02, a0, 0)
                hi = point3(run_ax, fix_ax, fix + T + 0.02, a1, 0.012)
                m.span("paint", lo, hi, WOOD)
            if kind == "front":
                front_door(m, a0, a1, fix)
    # floors, one material a room; the bedroom's has the hatch's hole
    hx0, hx1, hz0, hz1 = HATCH
    face(m, "kitchen_floor", "y", 0, 1, "x", (-8, 0), "z", (0, 6))
    face(m, "living_floor", "y", 0, 1, "x", (-8, 0), "z", (-6, 0))
    face(m, "bedroom_floor", "y", 0, 1, "x", (0, 8), "z", (0, 6), holes=[((hx0, hx1), (hz0, hz1))])
    face(m, "hall_floor", "y", 0, 1, "x", (0, 8), "z", (-6, 0))
    for room, (x0, x1, z0, z1) in {"kitchen": (-8, 0, 0, 6), "living": (-8, 0, -6, 0), "bedroom": (0, 8, 0, 6),
                                   "hall": (0, 8, -6, 0)}.items():
        face(m, "plaster", "y", H, -1, "x", (x0, x1), "z", (z0, z1))
        lx, lz, col = LAMPS[room]
        lights.append(Light((lx, H - 0.8, lz), col, 2.4))
    # the shaft under the hatch, dark, with the shelter's light far below
    depth = -2.6
    face(m, "plaster", "x", hx0, 1, "z", (hz0, hz1), "y", (depth, 0), color=(0.55, 0.5, 0.45))
    face(m, "plaster", "x", hx1, -1, "z", (hz0, hz1), "y", (depth, 0), color=(0.55, 0.5, 0.45))
    face(m, "plaster", "z", hz0, 1, "x", (hx0, hx1), "y", (depth, 0), color=(0.55, 0.5, 0.45))
    face(m, "plaster", "z", hz1, -1, "x", (hx0, hx1), "y", (depth, 0), color=(0.55, 0.5, 0.45))
    face(m, "glow", "y", depth, 1, "x", (hx0, hx1), "z", (hz0, hz1))
    exterior(m)
    lights.append(Light(((hx0 + hx1) / 2, depth + 0.3, (hz0 + hz1) / 2), (1.0, 0.75, 0.45), 1.6))

    def ambient(p):
        room = room_of(p.x, p.z)
        if room == "out" or p.y > H + 0.01:
            return (1.0, 1.0, 1.0)
        if p.y < -0.01:
            return (0.15, 0.13, 0.12)
        if p.y > H - 0.01:  # the ceiling: light bounced off the floor and walls
            return tuple(c + 0.3 for c in AMBIENT[room])
        return AMBIENT[room]

    bake(m, ao_reach=0.9, ao_strength=0.8, ambient=ambient, lights=lights)
    # the lamps are added after the bake, so their shades cast no dark blots on the ceilings
    lamps = Model("lamps")
    for lx, lz, _ in LAMPS.values():
        lamp(lamps, lx, lz)
    bake(lamps, ao_reach=0.2, ao_strength=0.5)
    m.merge(lamps)
    return m


def front_door(m, a0, a1, z):
    """The front door, shut, in the south wall."""
    col = hexc("2f6d6a")
    m.box("paint", (a0, 0.0, z - 0.035), (a1, 2.15, z + 0.035), col)
    for s in (1, -1):
        zz = z + s * 0.035
        for y0, y1 in ((0.25, 0.95), (1.15, 1.95)):
            lo, hi = (a0 + 0.12, y0, min(zz, zz + s * 0.015)), (a1 - 0.12, y1, max(zz, zz + s * 0.015))
            m.box("paint", lo, hi, scale(col, 0.8))
        m.cyl("paint", (a1 - 0.12, 1.0, zz + s * 0.04), 0.035, 0.01, hexc("d9b54a"), segs=8)
        lo, hi = (a1 - 0.14, 0.98, min(zz, zz + s * 0.05)), (a1 - 0.1, 1.02, max(zz, zz + s * 0.05))
        m.box("paint", lo, hi, hexc("d9b54a"))


def lamp(m, x, z):
    m.cbox("paint", (x, H - 0.25, z), (0.02, 0.5, 0.02), BLACK)
    m.lathe("paint", [(0.08, 0), (0.3, -0.22), (0.32, -0.26)], hexc("e9d9a8"), segs=12, smooth=False,
            cap_bottom=False, cap_top=False, at=(x, H - 0.5, z))
    m.lathe("glow", [(0.0, -0.1), (0.1, -0.1), (0.1, 0.0)], (1, 1, 1), segs=8, smooth=True, cap_top=False,
            at=(x, H - 0.5, z))


def exterior(m):
    """Roof, garden, hedges and trees: what the windows and the menu see."""
    m.cell = 2.0
    g = -0.15
    face(m, "grass", "y", g, 1, "x", (-30, 30), "z", (-30, 30),
         holes=[((-8.2, 8.2), (-6.2, 6.2)), ((4.6, 5.9), (-14, -6.2))])
    m.cell = 25.0  # far off, into the fog
    face(m, "grass", "y", g, 1, "x", (-100, 100), "z", (-100, 100), holes=[((-30, 30), (-30, 30))])
    m.cell = 0.5
    m.box("paint", (4.6, g - 0.05, -14), (5.9, g + 0.03, -6.2), hexc("b5aea0"))  # the garden path
    m.box("paint", (4.5, g, -6.8), (6.0, 0.0, -6.2), hexc("a59e90"))  # the step
    # roof: a gable over the house, ridge east-west
    x0, x1, eave, ridge, z0 = -8.6, 8.6, H + 0.2, H + 2.5, 6.7
    slope = math.hypot(z0, ridge - eave)
    for s in (1, -1):
        d = Vector((0, (ridge - eave) / slope, -s * z0 / slope))  # up the slope from the eave
        o = Vector((0, eave, s * z0))
        U, V = (Vector((1, 0, 0)), d) if s > 0 else (d, Vector((1, 0, 0)))
        if s > 0:
            m.grid("roof", o, U, V, x0, x1, 0, slope, (1, 1, 1), uvs=lambda u, v: (u, v))
        else:
            m.grid("roof", o, U, V, 0, slope, x0, x1, (1, 1, 1), uvs=lambda u, v: (v, u))
        # underside of the eaves
        m.grid("plaster", o - Vector((0, 0.02, 0)), V, U, *((0, slope, x0, x1) if s > 0 else (x0, x1, 0, slope)),
               (0.8, 0.78, 0.74))
    for x, s in ((-8.2, -1), (8.2, 1)):
        a, b, c = (x, eave, -6.2), (x, ridge - 0.1, 0), (x, eave, 6.2)
        if s < 0:
            tri(m, "siding", c, b, a, (1, 1, 1))
        else:
            tri(m, "siding", a, b, c, (1, 1, 1))
    m.box("paint", (-3.6, ridge - 1.2, 1.0), (-2.8, ridge + 0.6, 1.8), hexc("8a4b3a"))  # chimney
    m.box("paint", (-3.7, ridge + 0.6, 0.9), (-2.7, ridge + 0.75, 1.9), hexc("5e3b30"))
    # flower beds under the windows; the scenes place the hedges and trees
    for x0_, x1_, z0_, z1_ in ((-7.8, -0.5, 6.25, 7.0), (0.5, 7.8, 6.25, 7.0), (8.25, 9.0, -5.5, 5.5),
                               (-9.0, -8.25, -5.5, 5.5), (-7.8, 4.2, -7.0, -6.25)):
        m.box("paint", (x0_, g, z0_), (x1_, g + 0.18, z1_), hexc("6b4a32"))
        along_x = (x1_ - x0_) > (z1_ - z0_)
        length = (x1_ - x0_) if along_x else (z1_ - z0_)
        for k in range(int(length / 0.9)):
            t = 0.4 + k * 0.9
            fx, fz = (x0_ + t, (z0_ + z1_) / 2) if along_x else ((x0_ + x1_) / 2, z0_ + t)
            col = (hexc("e0566b"), hexc("f2c94c"), hexc("f4f1ea"), hexc("a66bd6"))[k % 4]
            m.lathe("paint", [(0.0, 0.0), (0.14, 0.08), (0.12, 0.2), (0.0, 0.24)], col, segs=5, smooth=False,
                    at=(fx, g + 0.18, fz))


def tree(m):
    """A round-topped tree 5 m high standing on y = 0."""
    h = 5.0
    m.cyl("paint", (0, 0, 0), 0.18, h * 0.45, hexc("7a5336"), segs=7, smooth=False)
    green = hexc("4f8f3f")
    m.lathe("paint", [(0.0, 0.0), (1.5, h * 0.12), (1.6, h * 0.3), (1.1, h * 0.5), (0.0, h * 0.62)],
            [scale(green, 0.75), green, scale(green, 1.1), scale(green, 1.15), scale(green, 1.2)],
            segs=9, smooth=False, at=(0, h * 0.38, 0))


def hedge(m):
    """A trimmed hedge 1 m long, 1.2 high and deep, centred on x: the scenes stretch it along x."""
    m.cell = 0.5
    m.box("paint", (-0.5, 0, -0.6), (0.5, 1.2, 0.6), hexc("3f7a3a"), skip=("-y",))


# ---------------------------------------------------------------- furniture
# Each stands on y = 0, centred on x and z, its front towards +z, sized to the
# box collider the scene gives it.


def furniture(name, build, ao_reach=0.5):
    m = Model(name)
    m.cell = 0.35
    build(m)
    bake(m, ao_reach=ao_reach, ao_strength=0.9, ground=0.0)
    return m


def cabinet_doors(m, x0, x1, y0, y1, z, col, n, handle=CHROME, knob=False):
    """n doors side by side on the front plane z, each with a handle."""
    w = (x1 - x0) / n
    for i in range(n):
        a = x0 + i * w
        m.box("paint", (a + 0.02, y0, z), (a + w - 0.02, y1, z + 0.02), col)
        hx = a + w - 0.08 if i % 2 == 0 else a + 0.08
        if knob:
            m.cbox("paint", ((a + a + w) / 2, y1 - 0.08, z + 0.035), (0.12, 0.025, 0.025), handle)
        else:
            m.cbox("paint", (hx, (y0 + y1) / 2, z + 0.035), (0.025, 0.14, 0.025), handle)


def counter(m):
    w, h, d = 5.2, 1.35, 0.8
    body, top = hexc("e8e4da"), hexc("4b5563")
    m.box("paint", (-w / 2, 0.1, -d / 2), (w / 2, h - 0.05, d / 2 - 0.02), body, skip=("-z",))
    m.box("paint", (-w / 2 + 0.04, 0, -d / 2), (w / 2 - 0.04, 0.1, d / 2 - 0.06), scale(body, 0.45), skip=("-z",))
    m.box("paint", (-w / 2 - 0.02, h - 0.05, -d / 2), (w / 2 + 0.02, h, d / 2 + 0.03), top, skip=("-z",))
    # stove in the middle: oven door with a window, knobs, four rings on the top
    sx0, sx1 = -0.42, 0.42
    m.box("paint", (sx0, 0.1, d / 2 - 0.02), (sx1, h - 0.05, d / 2 + 0.005), STEEL)
    m.box("paint", (sx0 + 0.08, 0.3, d / 2), (sx1 - 0.08, 0.85, d / 2 + 0.02), BLACK)
    m.cbox("paint", (0, 0.95, d / 2 + 0.03), (0.6, 0.03, 0.03), CHROME)
    for i in range(4):
        m.cyl("paint", (-0.27 + i * 0.18, 1.15, d / 2 + 0.005), 0.035, 0.03, BLACK, segs=8)
    for bx, bz in ((-0.2, -0.17), (0.2, -0.17), (-0.2, 0.17), (0.2, 0.17)):
        m.cyl("paint", (bx, h, bz), 0.13, 0.012, BLACK, segs=10)
        m.cyl("paint", (bx, h + 0.012, bz), 0.07, 0.006, hexc("555555"), segs=10)
    for x0, x1, n in ((-w / 2, sx0, 4), (sx1, w / 2, 4)):
        cabinet_doors(m, x0 + 0.02, x1 - 0.02, 0.12, 0.92, d / 2 - 0.02, hexc("f6f3ec"), n)
        cabinet_doors(m, x0 + 0.02, x1 - 0.02, 0.96, h - 0.08, d / 2 - 0.02, hexc("f6f3ec"), n * 2, knob=True)
    # the sink to the east of the stove, with its tap
    cx = -1.9  # the counter stands turned round: this is under the window
    m.box("paint", (cx - 0.32, h, -0.2), (cx + 0.32, h + 0.01, 0.22), CHROME)
    m.box("paint", (cx - 0.26, h + 0.005, -0.15), (cx + 0.26, h + 0.012, 0.17), hexc("7d868f"))
    m.cyl("paint", (cx, h, -0.3), 0.025, 0.3, CHROME, segs=8)
    m.cbox("paint", (cx, h + 0.3, -0.2), (0.04, 0.035, 0.22), CHROME)
    # wall cupboards over the half away from the window, and a hood over the stove
    m.box("paint", (0.6, 2.0, -d / 2), (w / 2, 2.75, -d / 2 + 0.36), body, skip=("-z",))
    cabinet_doors(m, 0.62, w / 2 - 0.02, 2.02, 2.73, -d / 2 + 0.36, hexc("f6f3ec"), 4)
    m.box("paint", (-0.45, 2.05, -d / 2), (0.45, 2.2, -d / 2 + 0.5), STEEL, skip=("-z",))
    m.box("paint", (-0.15, 2.2, -d / 2), (0.15, 3.0, -d / 2 + 0.25), STEEL, skip=("-z",))


def fridge(m):
    w, h, d = 1.0, 2.0, 1.0
    col = hexc("f1f4f6")
    m.box("paint", (-w / 2 + 0.02, 0.05, -d / 2), (w / 2 - 0.02, h, d / 2 - 0.04), col, skip=("-z",))
    m.box("paint", (-w / 2 + 0.04, 0, -d / 2), (w / 2 - 0.04, 0.05, d / 2 - 0.1), BLACK)
    m.box("paint", (-w / 2 + 0.02, 0.06, d / 2 - 0.04), (w / 2 - 0.02, 1.28, d / 2), col)
    m.box("paint", (-w / 2 + 0.02, 1.32, d / 2 - 0.04), (w / 2 - 0.02, h - 0.02, d / 2), col)
    for y0, y1 in ((0.75, 1.2), (1.4, 1.75)):
        m.box("paint", (w / 2 - 0.14, y0, d / 2), (w / 2 - 0.1, y1, d / 2 + 0.05), CHROME)
    for x, y, c in ((-0.25, 1.6, hexc("e0566b")), (-0.1, 1.55, hexc("f2c94c")), (-0.2, 1.05, hexc("4c8ed9"))):
        m.cbox("paint", (x, y, d / 2 + 0.005), (0.1, 0.12, 0.01), c)  # magnets and a note


def table(m):
    w, h, d = 1.6, 0.8, 1.0
    m.box("paint", (-w / 2, h - 0.05, -d / 2), (w / 2, h, d / 2), WOOD_LIGHT)
    m.box("paint", (-w / 2 + 0.06, h - 0.12, -d / 2 + 0.06), (w / 2 - 0.06, h - 0.05, d / 2 - 0.06), WOOD)
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.cbox("paint", (sx * (w / 2 - 0.1), (h - 0.05) / 2, sz * (d / 2 - 0.1)), (0.07, h - 0.05, 0.07), WOOD)


def chair(m):
    s, seat = 0.5, 0.46
    m.box("paint", (-s / 2, seat - 0.05, -s / 2), (s / 2, seat, s / 2), WOOD_LIGHT)
    m.box("paint", (-s / 2 + 0.03, seat, -s / 2 + 0.03), (s / 2 - 0.03, seat + 0.03, s / 2 - 0.03), hexc("c0413a"))
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.cbox("paint", (sx * (s / 2 - 0.04), (seat - 0.05) / 2, sz * (s / 2 - 0.04)), (0.05, seat - 0.05, 0.05), WOOD)
        m.cbox("paint", (sx * (s / 2 - 0.04), seat + 0.25, -s / 2 + 0.04), (0.05, 0.5, 0.05), WOOD)
    for y in (seat + 0.22, seat + 0.42):
        m.box("paint", (-s / 2 + 0.04, y, -s / 2 + 0.02), (s / 2 - 0.04, y + 0.08, -s / 2 + 0.06), WOOD_LIGHT)


def sofa(m, w=2.6, d=0.9, col=hexc("4f7ca8")):
    seat = 0.45
    dark = scale(col, 0.8)
    m.box("paint", (-w / 2, 0.08, -d / 2), (w / 2, seat - 0.12, d / 2), dark)
    n = max(1, round((w - 0.4) / 0.75))
    cw = (w - 0.4) / n
    for i in range(n):
        x = -w / 2 + 0.2 + i * cw
        m.box("paint", (x + 0.01, seat - 0.12, -d / 2 + 0.2), (x + cw - 0.01, seat, d / 2 - 0.02), col)
        m.box("paint", (x + 0.02, seat, -d / 2 + 0.02), (x + cw - 0.02, 0.88, -d / 2 + 0.22), col)
    m.box("paint", (-w / 2 + 0.2, seat - 0.12, -d / 2), (w / 2 - 0.2, 0.8, -d / 2 + 0.05), dark)
    for sx in (-1, 1):
        x0 = sx * w / 2
        m.box("paint", (min(x0, x0 - sx * 0.2), 0.08, -d / 2), (max(x0, x0 - sx * 0.2), 0.62, d / 2), dark)
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.cbox("paint", (sx * (w / 2 - 0.08), 0.04, sz * (d / 2 - 0.08)), (0.06, 0.08, 0.06), WOOD_DARK)
    if w > 2:
        m.cbox("paint", (-w / 2 + 0.5, seat + 0.2, -d / 2 + 0.32), (0.36, 0.34, 0.12), hexc("e3b04b"))  # a cushion


def armchair(m):
    sofa(m, w=0.9, d=0.9, col=hexc("b4573f"))


def coffee_table(m):
    w, h, d = 1.2, 0.5, 0.7
    m.box("paint", (-w / 2, h - 0.04, -d / 2), (w / 2, h, d / 2), WOOD_DARK)
    m.box("paint", (-w / 2 + 0.08, 0.1, -d / 2 + 0.08), (w / 2 - 0.08, 0.13, d / 2 - 0.08), WOOD)
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.cbox("paint", (sx * (w / 2 - 0.06), (h - 0.04) / 2, sz * (d / 2 - 0.06)), (0.05, h - 0.04, 0.05), WOOD_DARK)
    m.box("paint", (-0.45, 0.13, -0.15), (-0.15, 0.15, 0.15), hexc("d84e4e"))  # magazines below
    m.box("paint", (-0.4, 0.15, -0.12), (-0.12, 0.17, 0.18), hexc("f0e6c8"))


def sideboard(m, w=2.5, h=1.35, d=0.8, col=WOOD_DARK, drawers=True):
    m.box("paint", (-w / 2, 0.1, -d / 2), (w / 2, h - 0.04, d / 2), col, skip=("-z",))
    m.box("paint", (-w / 2 - 0.02, h - 0.04, -d / 2), (w / 2 + 0.02, h, d / 2 + 0.02), scale(col, 1.15), skip=("-z",))
    for sx in (-1, 1):
        m.cbox("paint", (sx * (w / 2 - 0.06), 0.05, 0), (0.06, 0.1, d - 0.1), scale(col, 0.8))
    front = scale(col, 1.25)
    if drawers:
        cabinet_doors(m, -w / 2 + 0.04, w / 2 - 0.04, h - 0.32, h - 0.08, d / 2, front, 3, handle=hexc("d9b54a"), knob=True)
        cabinet_doors(m, -w / 2 + 0.04, w / 2 - 0.04, 0.14, h - 0.36, d / 2, front, 3, handle=hexc("d9b54a"))
    return front


def dresser(m):
    w, h, d = 1.8, 1.35, 0.8
    col = hexc("e8dcc6")
    m.box("paint", (-w / 2, 0.1, -d / 2), (w / 2, h - 0.04, d / 2), col, skip=("-z",))
    m.box("paint", (-w / 2 - 0.02, h - 0.04, -d / 2), (w / 2 + 0.02, h, d / 2 + 0.02), WOOD_LIGHT, skip=("-z",))
    for sx in (-1, 1):
        m.cbox("paint", (sx * (w / 2 - 0.06), 0.05, 0), (0.06, 0.1, d - 0.1), WOOD)
    rows = 4
    rh = (h - 0.2) / rows
    for r in range(rows):
        y0 = 0.12 + r * rh
        for i, (x0, x1) in enumerate(((-w / 2 + 0.04, -0.01), (0.01, w / 2 - 0.04))):
            m.box("paint", (x0, y0 + 0.02, d / 2), (x1, y0 + rh - 0.02, d / 2 + 0.02), hexc("f5efe2"))
            m.cyl("paint", ((x0 + x1) / 2, y0 + rh / 2, d / 2 + 0.02), 0.03, 0.03, WOOD_DARK, segs=8)
    # the mirror on the wall over it
    m.box("paint", (-0.5, 1.55, -d / 2), (0.5, 2.45, -d / 2 + 0.04), WOOD_LIGHT)
    m.box("screen", (-0.42, 1.63, -d / 2 + 0.04), (0.42, 2.37, -d / 2 + 0.05), (1, 1, 1))


def bookcase(m):
    w, h, d = 1.6, 2.0, 0.5
    col = WOOD
    m.box("paint", (-w / 2, 0, -d / 2), (w / 2, h, -d / 2 + 0.03), scale(col, 0.8))
    for sx in (-1, 1):
        m.box("paint", (sx * w / 2 - (0.04 if sx > 0 else 0), 0, -d / 2), (sx * w / 2 + (0.04 if sx < 0 else 0), h, d / 2), col)
    shelves = [0.0, 0.45, 0.9, 1.35, 1.96]
    for y in shelves:
        m.box("paint", (-w / 2 + 0.04, y, -d / 2 + 0.03), (w / 2 - 0.04, y + 0.04, d / 2), col)
    palette = [hexc(c) for c in ("c0413a", "3d6ea8", "e3b04b", "4f8f3f", "7a4fa0", "e07a3a", "2f6d6a", "f0e6c8")]
    k = 0
    for y in shelves[:-1]:
        x = -w / 2 + 0.06
        while True:
            bw = 0.04 + 0.04 * hash01(k, 1)
            bh = 0.28 + 0.1 * hash01(k, 2)
            if x + bw > w / 2 - 0.06:
                break
            if hash01(k, 3) < 0.12:
                x += 0.1  # a gap
            else:
                m.box("paint", (x, y + 0.04, -d / 2 + 0.05 + 0.05 * hash01(k, 4)), (x + bw, y + 0.04 + bh, d / 2 - 0.04),
                      palette[k % len(palette)], skip=("-y", "-z"))
            x += bw + 0.005
            k += 1


def tv_stand(m):
    front = sideboard(m, w=1.6, h=0.5, d=0.5, col=WOOD_DARK, drawers=False)
    cabinet_doors(m, -0.76, 0.76, 0.14, 0.42, 0.25, front, 2, handle=hexc("d9b54a"), knob=True)
    # the television on its foot
    m.box("paint", (-0.2, 0.5, -0.12), (0.2, 0.53, 0.08), BLACK)
    m.box("paint", (-0.04, 0.53, -0.04), (0.04, 0.62, 0.0), BLACK)
    m.box("paint", (-0.62, 0.62, -0.06), (0.62, 1.34, 0.0), hexc("1c1c20"))
    m.box("screen", (-0.57, 0.67, 0.0), (0.57, 1.29, 0.005), (1, 1, 1))
    m.cbox("paint", (0.52, 0.645, 0.002), (0.03, 0.01, 0.01), hexc("e0566b"))


def rug(m):
    m.cell = 0.4
    m.box("paint", (-1.2, 0, -0.85), (1.2, 0.008, 0.85), hexc("8e3b46"), skip=("-y",))
    m.box("paint", (-1.05, 0.008, -0.7), (1.05, 0.012, 0.7), hexc("e7c98a"), skip=("-y",))
    m.box("paint", (-0.9, 0.012, -0.55), (0.9, 0.015, 0.55), hexc("b9503a"), skip=("-y",))
    for i in range(5):
        x = -0.7 + i * 0.35
        m.box("paint", (x - 0.06, 0.015, -0.4), (x + 0.06, 0.017, 0.4), hexc("e7c98a"), skip=("-y",))


def bed(m):
    w, d = 2.0, 2.6
    frame = WOOD
    m.box("paint", (-w / 2, 0.1, -d / 2), (w / 2, 0.35, d / 2), frame)
    m.box("paint", (-w / 2 + 0.04, 0.35, -d / 2 + 0.05), (w / 2 - 0.04, 0.55, d / 2 - 0.04), hexc("f4f1ea"))
    # the cover over the foot two thirds, hanging down the sides
    m.box("paint", (-w / 2 + 0.02, 0.3, -d / 2 + 0.8), (w / 2 - 0.02, 0.6, d / 2 - 0.02), hexc("4c8ed9"))
    m.box("paint", (-w / 2 + 0.01, 0.56, -d / 2 + 0.8), (w / 2 - 0.01, 0.61, -d / 2 + 1.1), hexc("f4f1ea"))
    for x in (-0.45, 0.45):
        m.box("paint", (x - 0.38, 0.55, -d / 2 + 0.12), (x + 0.38, 0.7, -d / 2 + 0.62), hexc("fbfaf6"))
    # head and foot boards stand a little proud of the frame, so no faces share a plane
    m.box("paint", (-w / 2 - 0.01, 0, -d / 2 - 0.01), (w / 2 + 0.01, 1.05, -d / 2 + 0.08), frame)
    m.box("paint", (-w / 2 - 0.01, 0, d / 2 - 0.06), (w / 2 + 0.01, 0.5, d / 2 + 0.01), frame)
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.cbox("paint", (sx * (w / 2 - 0.05), 0.05, sz * (d / 2 - 0.05)), (0.08, 0.1, 0.08), WOOD_DARK)


def nightstand(m):
    s = 0.6
    m.box("paint", (-s / 2, 0.06, -s / 2), (s / 2, s, s / 2), WOOD_LIGHT)
    m.box("paint", (-s / 2 + 0.03, 0.34, s / 2), (s / 2 - 0.03, 0.54, s / 2 + 0.02), scale(WOOD_LIGHT, 1.1))
    m.box("paint", (-s / 2 + 0.03, 0.1, s / 2), (s / 2 - 0.03, 0.3, s / 2 + 0.02), scale(WOOD_LIGHT, 1.1))
    for y in (0.44, 0.2):
        m.cyl("paint", (0, y, s / 2 + 0.02), 0.025, 0.03, WOOD_DARK, segs=8)
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.cbox("paint", (sx * (s / 2 - 0.04), 0.03, sz * (s / 2 - 0.04)), (0.05, 0.06, 0.05), WOOD_DARK)
    # a reading lamp in the back corner
    m.lathe("paint", [(0.07, 0), (0.07, 0.02), (0.015, 0.03), (0.015, 0.24)], hexc("d9b54a"), segs=8, at=(-0.17, s, -0.17))
    m.lathe("glow", [(0.1, 0.0), (0.06, 0.14)], (1, 1, 1), segs=10, smooth=False, cap_bottom=False, at=(-0.17, s + 0.2, -0.17))


def wardrobe(m):
    w, h, d = 1.6, 2.2, 0.8
    col = hexc("8b5e3c")
    m.box("paint", (-w / 2, 0.08, -d / 2), (w / 2, h - 0.06, d / 2), col, skip=("-z",))
    m.box("paint", (-w / 2 - 0.03, h - 0.06, -d / 2), (w / 2 + 0.03, h, d / 2 + 0.03), scale(col, 0.8), skip=("-z",))
    m.box("paint", (-w / 2 + 0.02, 0, -d / 2), (w / 2 - 0.02, 0.08, d / 2 - 0.02), scale(col, 0.7), skip=("-z",))
    for i, (x0, x1) in enumerate(((-w / 2 + 0.03, -0.01), (0.01, w / 2 - 0.03))):
        m.box("paint", (x0, 0.1, d / 2), (x1, h - 0.09, d / 2 + 0.02), scale(col, 1.12))
        m.box("paint", (x0 + 0.08, 0.3, d / 2 + 0.02), (x1 - 0.08, h - 0.3, d / 2 + 0.03), scale(col, 1.2))
        hx = x1 - 0.05 if i == 0 else x0 + 0.05
        m.cbox("paint", (hx, 1.1, d / 2 + 0.05), (0.025, 0.25, 0.025), CHROME)
    m.box("paint", (-0.35, h, -0.3), (0.25, h + 0.3, 0.25), hexc("c9a66b"))  # a suitcase on top


def shoe_rack(m):
    """The hall's shelf unit: cubbies with shoes and baskets, top at 1.35."""
    w, h, d = 2.6, 1.35, 0.8
    col = hexc("efe9dd")
    m.box("paint", (-w / 2, 0, -d / 2), (w / 2, 0.06, d / 2), col)
    m.box("paint", (-w / 2, h - 0.05, -d / 2), (w / 2 + 0.02, h, d / 2 + 0.02), WOOD_LIGHT)
    m.box("paint", (-w / 2, 0, -d / 2), (w / 2, h - 0.05, -d / 2 + 0.03), col)
    for i in range(5):
        x = -w / 2 + i * (w - 0.04) / 4
        m.box("paint", (x, 0.06, -d / 2), (x + 0.04, h - 0.05, d / 2), col)
    for y in (0.45, 0.9):
        m.box("paint", (-w / 2, y, -d / 2), (w / 2, y + 0.04, d / 2), col)
    shoes = [hexc(c) for c in ("3a3a40", "8b5e3c", "c0413a", "3d6ea8", "f4f1ea", "6e4a30")]
    cw = (w - 0.04) / 4
    for i in range(4):
        x = -w / 2 + 0.04 + i * cw
        for j in range(2):
            c = shoes[(i * 2 + j) % len(shoes)]
            sx = x + 0.08 + j * 0.28
            m.box("paint", (sx, 0.06, -0.15), (sx + 0.11, 0.12, 0.25), c)
            m.box("paint", (sx, 0.12, -0.15), (sx + 0.11, 0.2, 0.0), c)
        basket = (hexc("c9a66b"), hexc("6b9e8f"), hexc("c9a66b"), hexc("d98ca0"))[i]
        m.box("paint", (x + 0.06, 0.49, -d / 2 + 0.1), (x + cw - 0.06, 0.8, d / 2 - 0.06), basket)
        m.box("paint", (x + 0.1, 0.94, -d / 2 + 0.1), (x + cw - 0.1, 1.2, d / 2 - 0.1), shoes[(i + 3) % len(shoes)])


def carton(m):
    """A moving box, 1 m on a side: the scene scales it."""
    m.cell = 0.34
    col = hexc("c89b62")
    m.box("paint", (-0.5, -0.5, -0.5), (0.5, 0.5, 0.5), col)
    m.box("paint", (-0.5, 0.5, -0.1), (0.5, 0.505, 0.1), hexc("e6d2a8"))
    for z in (-0.5, 0.5):
        zz = (z, z + 0.005) if z > 0 else (z - 0.005, z)
        m.box("paint", (-0.1, 0.2, zz[0]), (0.1, 0.5, zz[1]), hexc("e6d2a8"))
    m.box("paint", (-0.3, -0.1, 0.5), (0.1, 0.1, 0.505), hexc("3a3a40"))  # an arrow-ish label


def coat_rack(m):
    pole = WOOD_DARK
    m.lathe("paint", [(0.25, 0), (0.25, 0.03), (0.04, 0.05), (0.03, 1.85), (0.05, 1.9), (0.0, 1.95)], pole, segs=10)
    for k in range(4):
        a = math.radians(45 + 90 * k)
        c, s = math.cos(a), math.sin(a)
        m.cbox("paint", (0.12 * c, 1.75, 0.12 * s), (0.2 * abs(c) + 0.03, 0.03, 0.2 * abs(s) + 0.03), pole)
    # two coats and a scarf hanging on the hooks, a hat on top
    m.box("paint", (0.05, 0.75, -0.05), (0.35, 1.72, 0.22), hexc("3d6ea8"))
    m.box("paint", (0.1, 1.55, 0.22), (0.3, 1.72, 0.25), scale(hexc("3d6ea8"), 0.8))
    m.box("paint", (-0.36, 0.9, -0.2), (-0.06, 1.72, 0.08), hexc("a65a3a"))
    m.box("paint", (-0.05, 1.1, 0.06), (0.05, 1.72, 0.14), hexc("e3b04b"))
    m.cyl("paint", (0, 1.95, 0), 0.2, 0.02, hexc("4a4a52"), segs=10)
    m.cyl("paint", (0, 1.97, 0), 0.12, 0.12, hexc("4a4a52"), segs=10)


def doormat(m):
    m.cell = 0.3
    m.box("paint", (-0.5, 0, -0.3), (0.5, 0.015, 0.3), hexc("6e4a30"), skip=("-y",))
    m.box("paint", (-0.42, 0.015, -0.22), (0.42, 0.02, 0.22), hexc("a0784a"), skip=("-y",))
    for x in (-0.2, 0.0, 0.2):
        m.box("paint", (x - 0.06, 0.02, -0.08), (x + 0.06, 0.022, 0.08), hexc("6e4a30"), skip=("-y",))


def trapdoor(m):
    """The hatch: a framed hole with its lid swung open and a ladder going down.
    Centred on the hole; the floor around it belongs to the house."""
    x0, x1, z0, z1 = (v - c for v, c in zip(HATCH, (5.25, 5.25, 2.0, 2.0)))
    frame = hexc("7a5336")
    for lo, hi in (((x0 - 0.1, 0, z0 - 0.1), (x1 + 0.1, 0.03, z0)), ((x0 - 0.1, 0, z1), (x1 + 0.1, 0.03, z1 + 0.1)),
                   ((x0 - 0.1, 0, z0), (x0, 0.03, z1)), ((x1, 0, z0), (x1 + 0.1, 0.03, z1))):
        m.box("paint", lo, hi, frame)
    # the lid, hinged on the east edge and laid back open past upright
    lid = hexc("9a6a3e")
    with m.place(at(x1 + 0.1, 0.03, 0, roll=110)):
        m.box("paint", (-0.06, -1.6, -0.8), (0.0, 0.0, 0.8), lid)
        for zz in (-0.55, 0.0, 0.55):
            m.box("paint", (0.0, -1.45, zz - 0.06), (0.02, -0.15, zz + 0.06), scale(lid, 0.7))
        m.cbox("paint", (0.035, -0.9, 0), (0.03, 0.2, 0.04), BLACK)
    # the ladder against the south side of the shaft, rising above the floor
    rail = hexc("b9c0c6")
    lz = z0 + 0.12
    for x in (-0.3, 0.3):
        m.box("paint", (x - 0.03, -2.6, lz - 0.03), (x + 0.03, 0.9, lz + 0.03), rail)
    for k in range(11):
        m.cbox("paint", (0, -2.4 + k * 0.3, lz), (0.6, 0.035, 0.035), rail)


def shooting_range():
    """The range behind the shelter, built on its colliders: a sand floor 20 x 32
    with lanes, block walls 3 m high, an earth bank at the far end, the bench
    the player shoots from and four pallets the targets stand on."""
    m = Model("range")
    m.cell = 0.8
    face(m, "range_floor", "y", 0, 1, "x", (-10, 10), "z", (-16, 16))
    for x in (-4, 0, 4):
        m.box("paint", (x - 0.04, 0, -7.5), (x + 0.04, 0.006, 14), WHITE, skip=("-y",))
    for s_ in (1, -1):
        face(m, "block_wall", "x", s_ * 10.0, -s_, "z", (-16, 16), "y", (0, 3))
        m.span("paint", (s_ * 10.0, 3.0, -16.2), (s_ * 10.25, 3.12, 16.2), hexc("8d8a83"))
    face(m, "block_wall", "z", -16.0, 1, "x", (-10, 10), "y", (0, 3))
    m.box("paint", (-10.2, 3.0, -16.25), (10.2, 3.12, -16.0), hexc("8d8a83"))
    # the earth bank that stops the shots, sloping up from the floor
    earth = hexc("8a6a48")
    a, b, c, d = (-10, 0, 13.0), (10, 0, 13.0), (10, 4, 16.0), (-10, 4, 16.0)
    tri(m, "paint", a, c, b, earth)
    tri(m, "paint", a, d, c, earth)
    m.box("paint", (-10, 3.95, 16.0), (10, 4.0, 16.3), scale(earth, 0.8))
    for x in (-8.5, -5.5, -2, 1.5, 5, 8.2):  # tufts of grass on the bank
        with m.place(at(x, 3.2 + 0.25 * hash01(int(x * 10)), 15.2)):
            m.lathe("paint", [(0.0, 0.0), (0.35, 0.15), (0.0, 0.5)], hexc("5e8f3e"), segs=6, smooth=False)
    # the bench
    m.box("paint", (-4, 0.64, -8.3), (4, 0.7, -7.7), WOOD_LIGHT)
    m.box("paint", (-3.9, 0.1, -8.25), (3.9, 0.64, -8.2), WOOD)
    for x in (-3.8, -1.3, 1.3, 3.8):
        m.cbox("paint", (x, 0.32, -7.95), (0.1, 0.64, 0.4), WOOD_DARK)
    # pallets on blocks under each stack of targets
    for x in (-6, -2, 2, 6):
        for z in (-3.6, -3.0, -2.4):
            m.cbox("paint", (x, 0.15, z), (1.6, 0.3, 0.3), hexc("b9b4aa"))
        for k in range(7):
            m.cbox("paint", (x - 0.72 + k * 0.24, 0.46, -3), (0.16, 0.08, 1.6), WOOD_LIGHT)
        for z in (-3.7, -3.0, -2.3):
            m.cbox("paint", (x, 0.36, z), (1.6, 0.12, 0.14), WOOD)
    bake(m, ao_reach=0.8, ao_strength=0.8, ground=0.0)
    return m


# ---------------------------------------------------------------- items
# Built in metres about the centre of the item's collider, then shrunk into the
# collider's unit box: the scene's scale on the item object makes them whole
# again, so the item keeps its one object with its Item and its collider.

ITEM_SIZES = {  # the scale each item object has in the house
    "can": (0.3, 0.3, 0.3), "bottle": (0.22, 0.34, 0.22), "medkit": (0.4, 0.3, 0.2), "map": (0.4, 0.14, 0.3),
    "radio": (0.45, 0.3, 0.25), "flashlight": (0.12, 0.2, 0.3), "toolbox": (0.3, 0.4, 0.6), "gasmask": (0.3, 0.3, 0.3),
}


def item(name, build):
    m = Model(name)
    m.cell = 0.06
    sx, sy, sz = ITEM_SIZES[name]
    build(m, sx, sy, sz)
    bake(m, ao_reach=0.08, ao_strength=0.8, ground=-sy / 2)
    for p in m.prims.values():
        p.pos = [(x / sx, y / sy, z / sz) for x, y, z in p.pos]
        p.nrm = [tuple(Vector((nx * sx, ny * sy, nz * sz)).normalized()) for nx, ny, nz in p.nrm]
    return m


def can(m, sx, sy, sz):
    b = -sy / 2
    rim, label = hexc("c9ced3"), hexc("d8432f")
    m.lathe("paint", [(0.1, 0), (0.108, 0.01), (0.108, 0.03)], rim, segs=14, cap_top=False, at=(0, b, 0))
    m.lathe("paint", [(0.108, 0), (0.108, 0.07)], label, segs=14, cap_bottom=False, cap_top=False, at=(0, b + 0.03, 0))
    m.lathe("paint", [(0.109, 0), (0.109, 0.05)], hexc("f4f1ea"), segs=14, cap_bottom=False, cap_top=False, at=(0, b + 0.1, 0))
    m.lathe("paint", [(0.108, 0), (0.108, 0.07)], label, segs=14, cap_bottom=False, cap_top=False, at=(0, b + 0.15, 0))
    m.lathe("paint", [(0.108, 0), (0.108, 0.02), (0.1, 0.03), (0.09, 0.03)], rim, segs=14, cap_bottom=False,
            at=(0, b + 0.22, 0))
    m.cbox("paint", (0, b + 0.262, 0.04), (0.05, 0.006, 0.03), hexc("9aa1a8"))  # ring pull
    # a yellow oval on the label's front
    with m.place(at(0, b + 0.125, 0.11, pitch=90)):
        m.cyl("paint", (0, 0, 0), 0.045, 0.004, hexc("f2c94c"), segs=10)


def bottle(m, sx, sy, sz):
    b = -sy / 2
    body, cap = hexc("7cc3ea"), hexc("2d5fa8")
    m.lathe("paint", [(0.075, 0.0), (0.085, 0.01), (0.085, 0.2), (0.075, 0.23), (0.03, 0.28), (0.026, 0.3)],
            [scale(body, 0.9), body, body, scale(body, 1.1), scale(body, 1.15), scale(body, 1.15)], segs=12,
            at=(0, b, 0))
    m.lathe("paint", [(0.087, 0.0), (0.087, 0.08)], hexc("f4f1ea"), segs=12, cap_bottom=False, cap_top=False,
            at=(0, b + 0.07, 0))
    m.lathe("paint", [(0.0875, 0.0), (0.0875, 0.03)], cap, segs=12, cap_bottom=False, cap_top=False, at=(0, b + 0.095, 0))
    m.cyl("paint", (0, b + 0.295, 0), 0.032, 0.045, cap, segs=10)


def medkit(m, sx, sy, sz):
    w, h, d = 0.38, 0.24, 0.18
    b = -sy / 2
    red, white = hexc("d63a34"), hexc("f4f1ea")
    m.box("paint", (-w / 2, b, -d / 2), (w / 2, b + h, d / 2), white)
    m.box("paint", (-w / 2 - 0.003, b + h * 0.55, -d / 2 - 0.003), (w / 2 + 0.003, b + h * 0.6, d / 2 + 0.003), red)
    for zs in (1, -1):
        z = zs * (d / 2 + 0.004)
        lo, hi = min(z, z - zs * 0.004), max(z, z - zs * 0.004)
        m.box("paint", (-0.03, b + 0.04, lo), (0.03, b + 0.2, hi), red)
        m.box("paint", (-0.08, b + 0.09, lo), (0.08, b + 0.15, hi), red)
    # carrying handle
    m.box("paint", (-0.08, b + h + 0.03, -0.015), (0.08, b + h + 0.05, 0.015), hexc("3a3a40"))
    for x in (-0.08, 0.06):
        m.box("paint", (x, b + h, -0.015), (x + 0.02, b + h + 0.05, 0.015), hexc("3a3a40"))


def map_item(m, sx, sy, sz):
    """A paper map, half unfolded, standing in three zigzag panels: green land,
    a blue river running across every panel and a red route."""
    b = -sy / 2
    paper, land, water, road = hexc("f1e3bc"), hexc("8cc06a"), hexc("4f9fd6"), hexc("d63a34")
    panels, pw, h = 3, 0.135, 0.2
    for i in range(panels):
        x0 = -0.2 + i * pw
        with m.place(at(x0 + pw / 2, b, 0, yaw=18 if i % 2 == 0 else -18)):
            m.box("paint", (-pw / 2, 0, -0.003), (pw / 2, h, 0.003), paper)
            for zf, s_ in ((0.003, 1), (-0.003, -1)):
                lo, hi = (lambda z0, z1: (min(z0, z1), max(z0, z1)))(zf, zf + s_ * 0.0015)
                m.box("paint", (-pw / 2 + 0.008, 0.012, lo), (pw / 2 - 0.008, h - 0.012, hi), land)
                lo2, hi2 = (lambda z0, z1: (min(z0, z1), max(z0, z1)))(zf, zf + s_ * 0.003)
                ry = 0.05 + 0.04 * i
                m.box("paint", (-pw / 2 + 0.008, ry, lo2), (pw / 2 - 0.008, ry + 0.035, hi2), water)
                lo3, hi3 = (lambda z0, z1: (min(z0, z1), max(z0, z1)))(zf, zf + s_ * 0.0045)
                for k in range(3):
                    dx = -pw / 2 + 0.015 + k * 0.04
                    m.box("paint", (dx, 0.15 - 0.02 * i - 0.006 * k, lo3), (dx + 0.025, 0.162 - 0.02 * i - 0.006 * k, hi3), road)
            if i == panels - 1:
                m.box("paint", (0.01, 0.13, 0.003), (0.05, 0.17, 0.008), road)  # the X where to go


def radio(m, sx, sy, sz):
    w, h, d = 0.42, 0.22, 0.2
    b = -sy / 2
    body, front = hexc("4a5d4a"), hexc("2a2f2a")
    m.box("paint", (-w / 2, b, -d / 2), (w / 2, b + h, d / 2), body)
    # speaker grille: rows of slots, the tuning dial and two knobs on the front
    m.box("paint", (-w / 2 + 0.02, b + 0.03, d / 2), (-0.01, b + h - 0.03, d / 2 + 0.004), front)
    for k in range(5):
        y = b + 0.05 + k * 0.03
        m.box("paint", (-w / 2 + 0.035, y, d / 2 + 0.004), (-0.025, y + 0.012, d / 2 + 0.007), hexc("8a9a8a"))
    m.box("paint", (0.02, b + 0.12, d / 2), (w / 2 - 0.03, b + 0.18, d / 2 + 0.006), hexc("f2c94c"))
    m.box("paint", (0.09, b + 0.125, d / 2 + 0.006), (0.095, b + 0.175, d / 2 + 0.008), hexc("d63a34"))
    for x in (0.06, 0.14):
        with m.place(at(x, b + 0.07, d / 2, pitch=90)):
            m.cyl("paint", (0, 0, 0), 0.025, 0.025, hexc("e8e4da"), segs=10)
    # carrying handle and a telescopic aerial
    for x in (-0.15, 0.15):
        m.box("paint", (x - 0.01, b + h, -0.01), (x + 0.01, b + h + 0.05, 0.01), BLACK)
    m.box("paint", (-0.15, b + h + 0.04, -0.012), (0.15, b + h + 0.06, 0.012), BLACK)
    with m.place(at(w / 2 - 0.04, b + h, -0.05, roll=-25)):
        m.cyl("paint", (0, 0, 0), 0.006, 0.28, CHROME, segs=6)
        m.cyl("paint", (0, 0.28, 0), 0.011, 0.012, CHROME, segs=6)


def flashlight(m, sx, sy, sz):
    """A torch lying on its side, lens to the right and a little towards the front, so its length shows."""
    yellow, black = hexc("f2c230"), hexc("2a2a2e")
    with m.place(at(0, -sy / 2 + 0.05, 0, yaw=-25, roll=-90)):
        m.lathe("paint", [(0.03, -0.14), (0.034, -0.13), (0.034, 0.05), (0.05, 0.1), (0.05, 0.14)],
                [black, yellow, yellow, yellow, yellow], segs=12)
        m.lathe("paint", [(0.051, 0.1), (0.051, 0.14)], black, segs=12, cap_bottom=False, cap_top=False)
        m.cyl("glow", (0, 0.14, 0), 0.042, 0.004, (1, 1, 1), segs=12)
        m.cbox("paint", (0, -0.02, 0.036), (0.02, 0.04, 0.01), black)  # the switch


def toolbox(m, sx, sy, sz):
    """A red metal box along z, lid edge and a handle on top."""
    w, h, d = 0.26, 0.22, 0.56
    b = -sy / 2
    red = hexc("c8322b")
    m.box("paint", (-w / 2, b, -d / 2), (w / 2, b + h, d / 2), red)
    m.box("paint", (-w / 2 - 0.005, b + h - 0.05, -d / 2 - 0.005), (w / 2 + 0.005, b + h - 0.035, d / 2 + 0.005),
          scale(red, 0.7))
    for z in (-0.14, 0.14):
        m.box("paint", (w / 2, b + h - 0.08, z - 0.02), (w / 2 + 0.008, b + h - 0.03, z + 0.02), CHROME)
        m.box("paint", (-w / 2 - 0.008, b + h - 0.08, z - 0.02), (-w / 2, b + h - 0.03, z + 0.02), CHROME)
        m.box("paint", (-0.015, b + h, z - 0.01), (0.015, b + h + 0.12, z + 0.01), BLACK)
    m.box("paint", (-0.02, b + h + 0.1, -0.15), (0.02, b + h + 0.14, 0.15), BLACK)
    # a spanner and a screwdriver lying on the lid
    m.box("paint", (-0.1, b + h, -0.24), (-0.08, b + h + 0.008, -0.04), CHROME)
    m.box("paint", (0.06, b + h, 0.04), (0.09, b + h + 0.02, 0.12), hexc("f2c94c"))
    m.box("paint", (0.07, b + h, 0.12), (0.08, b + h + 0.01, 0.24), CHROME)


def gasmask(m, sx, sy, sz):
    """Facing +z: a rubber face with two round lenses and a filter in front."""
    b = -sy / 2
    olive, lens, rim, filt = hexc("55603f"), hexc("23394d"), hexc("2a2a2e"), hexc("8a9094")
    with m.place(at(0, b + 0.14, -0.02, pitch=90)):
        m.lathe("paint", [(0.0, -0.11), (0.07, -0.1), (0.11, -0.05), (0.12, 0.02), (0.1, 0.08), (0.0, 0.1)],
                olive, segs=14, cap_bottom=False, cap_top=False)
    for x in (-0.055, 0.055):
        with m.place(at(x, b + 0.19, 0.085, pitch=75)):
            m.cyl("paint", (0, 0, 0), 0.042, 0.02, rim, segs=12)
            m.cyl("screen", (0, 0.02, 0), 0.034, 0.004, (1, 1, 1), segs=12)
    with m.place(at(0, b + 0.07, 0.07, pitch=60)):
        m.cyl("paint", (0, 0, 0), 0.045, 0.06, rim, segs=12)
        m.cyl("paint", (0, 0.06, 0), 0.06, 0.07, filt, segs=12)
        m.cyl("paint", (0, 0.13, 0), 0.045, 0.005, rim, segs=12)
    for x in (-0.115, 0.115):
        m.box("paint", (x - 0.01, b + 0.1, -0.14), (x + 0.01, b + 0.22, -0.02), rim)  # straps


# ---------------------------------------------------------------- the catalogue

MODELS = {
    "house": house,
    "counter": lambda: furniture("counter", counter),
    "fridge": lambda: furniture("fridge", fridge),
    "table": lambda: furniture("table", table),
    "chair": lambda: furniture("chair", chair, 0.3),
    "sofa": lambda: furniture("sofa", sofa),
    "armchair": lambda: furniture("armchair", armchair),
    "coffee_table": lambda: furniture("coffee_table", coffee_table, 0.3),
    "sideboard": lambda: furniture("sideboard", sideboard),
    "bookcase": lambda: furniture("bookcase", bookcase, 0.3),
    "tv_stand": lambda: furniture("tv_stand", tv_stand),
    "rug": lambda: furniture("rug", rug, 0.2),
    "bed": lambda: furniture("bed", bed),
    "nightstand": lambda: furniture("nightstand", nightstand, 0.3),
    "dresser": lambda: furniture("dresser", dresser),
    "wardrobe": lambda: furniture("wardrobe", wardrobe),
    "shoe_rack": lambda: furniture("shoe_rack", shoe_rack, 0.3),
    "carton": lambda: furniture("carton", carton, 0.4),
    "coat_rack": lambda: furniture("coat_rack", coat_rack, 0.3),
    "doormat": lambda: furniture("doormat", doormat, 0.1),
    "trapdoor": lambda: furniture("trapdoor", trapdoor, 0.4),
    "range": shooting_range,
    "tree": lambda: furniture("tree", tree, 1.0),
    "hedge": lambda: furniture("hedge", hedge, 0.4),
    "can": lambda: item("can", can),
    "bottle": lambda: item("bottle", bottle),
    "medkit": lambda: item("medkit", medkit),
    "map": lambda: item("map", map_item),
    "radio": lambda: item("radio", radio),
    "flashlight": lambda: item("flashlight", flashlight),
    "toolbox": lambda: item("toolbox", toolbox),
    "gasmask": lambda: item("gasmask", gasmask),
}


def main():
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    here = os.path.dirname(os.path.abspath(__file__))
    out = args[0] if args and not args[0].startswith("-") else os.path.join(here, "..", "assets", "models")
    only = args[1:] or list(MODELS)
    os.makedirs(out, exist_ok=True)
    for name in only:
        model = MODELS[name]()
        path = os.path.join(out, name + ".glb")
        kept = write_glb(model, path)
        verts = sum(len(p.pos) for p in model.prims.values())
        print("%-14s %6d vertices %3d materials %8d bytes %s" % (name, verts, len(model.prims), os.path.getsize(path),
                                                                kept))


if __name__ == "__main__":  # tools/make-shelter-models.py imports the helpers
    main()
