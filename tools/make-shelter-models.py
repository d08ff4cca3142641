"""Builds the shelter and its crew into assets/models/shelter_*.glb and
assets/models/crew_*.glb, and the crew's portraits into assets/pictures/.

    tools/make-shelter-models [OUTDIR [PICTURES_DIR]]
which is  blender -b --factory-startup -P tools/make-shelter-models.py -- ...

The geometry, the bake and the glTF writer are tools/make-models.py's; this
file only adds the bunker room, the figures and a small rasteriser for the
portraits (drawn from the same triangles, so a portrait is the figure).

Each figure is three models, so the game can pose it: legs (origin on the
floor), torso with arms (origin at the hips) and head (origin at the neck).
They are baked together standing, so the arms shade the body.
"""

import importlib.util
import math
import os
import sys

from mathutils import Vector

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("make_models", os.path.join(_here, "make-models.py"))
mm = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(mm)

Model, Light, at, hexc, scale, bake, write_glb = mm.Model, mm.Light, mm.at, mm.hexc, mm.scale, mm.bake, mm.write_glb


def tex_concrete(base, line):
    # 1 repeat = 1.2 m: poured panels with form-tie holes and a quiet mottle
    def shade(x, y, px, py):
        c = scale(base, 0.9 + 0.1 * mm.hash01(px // 3, py // 3, 5) + 0.05 * mm.hash01(px, py, 9))
        fx, fy = (x * 2) % 1.0, (y * 2) % 1.0
        if fx < 0.015 or fy < 0.015:
            return line
        if math.hypot(fx - 0.25, fy - 0.25) < 0.03 or math.hypot(fx - 0.75, fy - 0.75) < 0.03:
            return scale(line, 0.8)
        return c

    return shade


def tex_floor(base):
    def shade(x, y, px, py):
        n = mm.hash01(px // 2, py // 2, 3)
        stain = 0.06 * math.sin(x * 7 + 2 * math.sin(y * 5)) * math.sin(y * 6)
        c = scale(base, 0.88 + 0.12 * n + stain)
        if (x * 2) % 1.0 < 0.012 or (y * 2) % 1.0 < 0.012:
            return scale(base, 0.6)
        return c

    return shade


mm.MATERIALS["shelter_wall"] = ((1, 1, 1), (64, tex_concrete(hexc("a29c90"), hexc("6f6a62")), 1.2), None)
mm.MATERIALS["shelter_floor"] = ((1, 1, 1), (64, tex_floor(hexc("7d786e")), 1.2), None)

STEEL = hexc("8d969e")
RUST = hexc("8a5a3c")
WOODD = hexc("7a5336")
BLACKK = hexc("2a2a2e")

# ---------------------------------------------------------------- the room
#
# scenes/shelter.json is the plan: a room 6 x 6 m and 3 m high around the
# origin, the stock shelving on the north wall (z = 3), a bunk bed on each side
# wall, the gear shelf on the east wall, the ladder from the hatch on the south.

H = 3.0
BULB = (0.0, 2.45, 0.5)
BUNKS = ((-2.5, 1.85), (2.5, 1.85))  # centre x, z of each bunk bed (along z)
BERTHS = (0.32, 1.22)  # mattress tops, lower and upper


def room():
    m = Model("shelter_room")
    m.cell = 0.5
    f = mm.face
    f(m, "shelter_floor", "y", 0, 1, "x", (-3, 3), "z", (-3, 3))
    f(m, "shelter_wall", "y", H, -1, "x", (-3, 3), "z", (-3, 3), holes=[((-2.4, -1.4), (-2.9, -2.1))])
    f(m, "shelter_wall", "z", 3, -1, "x", (-3, 3), "y", (0, H))
    f(m, "shelter_wall", "z", -3, 1, "x", (-3, 3), "y", (0, H))
    f(m, "shelter_wall", "x", 3, -1, "z", (-3, 3), "y", (0, H))
    f(m, "shelter_wall", "x", -3, 1, "z", (-3, 3), "y", (0, H))
    # ceiling beams and a pipe run along the walls
    for x in (-1.5, 1.5):
        m.box("paint", (x - 0.12, H - 0.25, -3), (x + 0.12, H, 3), hexc("8f897e"), skip=("+y",))
    for z, r, col in ((2.8, 0.06, RUST), (2.62, 0.04, hexc("5d6b73"))):
        with m.place(at(-3, H - 0.35 + (z - 2.8), z, roll=-90)):
            m.cyl("paint", (0, 0, 0), r, 6, col, segs=8)
    # the hatch's shaft and the ladder down the south wall
    f(m, "shelter_wall", "x", -2.4, 1, "z", (-2.9, -2.1), "y", (H, H + 0.6))
    f(m, "shelter_wall", "x", -1.4, -1, "z", (-2.9, -2.1), "y", (H, H + 0.6))
    f(m, "shelter_wall", "z", -2.1, -1, "x", (-2.4, -1.4), "y", (H, H + 0.6))
    f(m, "shelter_wall", "z", -2.9, 1, "x", (-2.4, -1.4), "y", (H, H + 0.6))
    m.box("paint", (-2.4, H + 0.6, -2.9), (-1.4, H + 0.65, -2.1), hexc("6e4a30"))
    for x in (-2.2, -1.6):
        m.box("paint", (x - 0.03, 0, -2.95), (x + 0.03, H + 0.5, -2.89), STEEL)
    for k in range(10):
        y = 0.3 + k * 0.32
        with m.place(at(-1.9, y, -2.9, roll=90)):
            m.cyl("paint", (0, -0.3, 0), 0.018, 0.6, STEEL, segs=6)
    # stock shelving on the north wall: four shelves, steel angle posts
    for x in (-1.75, 1.75):
        for z in (2.4, 2.92):
            m.box("paint", (x - 0.03, 0, z - 0.03), (x + 0.03, 2.45, z + 0.03), STEEL)
    for y in (0.25, 0.95, 1.6, 2.3):
        m.box("paint", (-1.78, y - 0.04, 2.37), (1.78, y, 2.95), hexc("a7aeb3"))
    # the bottom shelf: water jugs and a sack that are not the stock
    for i, x in enumerate((-1.4, -0.9, 0.9)):
        m.lathe("paint", [(0.0, 0), (0.15, 0.0), (0.16, 0.3), (0.05, 0.38), (0.04, 0.42)], hexc("d9d2b8"), segs=8,
                smooth=False, at=(x, 0.25, 2.66))
    m.lathe("paint", [(0.0, 0), (0.3, 0.02), (0.32, 0.25), (0.2, 0.45), (0.0, 0.5)], hexc("b59b6e"), segs=8,
            smooth=False, at=(0.1, 0.25, 2.65))
    # the gear shelf on the east wall: a board on two brackets
    m.box("paint", (2.4, 1.06, -1.8), (3.0, 1.12, 0.6), WOODD)
    for z in (-1.5, 0.3):
        m.box("paint", (2.93, 0.75, z - 0.02), (3.0, 1.06, z + 0.02), STEEL)
    # under the gear shelf: crates and a jerrycan
    crate(m, 2.55, 0.0, -1.3, 0.6)
    crate(m, 2.6, 0.6, -1.3, 0.45)
    crate(m, 2.55, 0.0, -0.55, 0.55)
    m.box("paint", (2.45, 0, 0.05), (2.85, 0.5, 0.25), hexc("b6402f"))
    m.box("paint", (2.6, 0.5, 0.12), (2.7, 0.56, 0.18), BLACKK)
    # bunk beds
    for x, z in BUNKS:
        bunk(m, x, z)
    # a table by the crates, a map of the area and a mug on it, a stool
    tx, tz = 1.3, -1.25
    m.box("paint", (tx - 0.45, 0.72, tz - 0.28), (tx + 0.45, 0.76, tz + 0.28), WOODD)
    for sx in (-0.4, 0.4):
        for sz in (-0.23, 0.23):
            m.box("paint", (tx + sx - 0.03, 0, tz + sz - 0.03), (tx + sx + 0.03, 0.72, tz + sz + 0.03), hexc("5e3e26"))
    m.box("paint", (tx - 0.1, 0.76, tz - 0.11), (tx + 0.12, 0.77, tz + 0.11), hexc("e7d7b0"))
    m.lathe("paint", [(0.0, 0), (0.04, 0.0), (0.035, 0.09), (0.0, 0.09)], hexc("d8dde2"), segs=8,
            at=(tx + 0.28, 0.76, tz))
    m.cyl("paint", (tx - 0.75, 0, tz - 0.1), 0.17, 0.45, hexc("6e4a30"), segs=8, smooth=False)
    # a barrel and a vent
    m.lathe("paint", [(0.0, 0), (0.28, 0.0), (0.3, 0.45), (0.28, 0.9), (0.0, 0.9)], hexc("3d6ea8"), segs=10,
            smooth=False, at=(-2.55, 0.0, -1.6))
    m.box("paint", (1.0, 2.3, 2.96), (1.6, 2.7, 3.0), hexc("5d6b73"))
    for k in range(5):
        m.box("paint", (1.04, 2.34 + k * 0.07, 2.94), (1.56, 2.37 + k * 0.07, 2.96), hexc("3a4249"))
    # the hanging bulb: cable, cap, the glowing bulb
    bx, by, bz = BULB
    m.cbox("paint", (bx, (by + H) / 2 + 0.08, bz), (0.015, H - by - 0.16, 0.015), BLACKK)
    m.cyl("paint", (bx, by + 0.06, bz), 0.035, 0.1, hexc("3a3a3a"), segs=8)
    m.lathe("glow", [(0.0, -0.12), (0.05, -0.1), (0.06, -0.04), (0.03, 0.03), (0.03, 0.06)], (1, 1, 1), segs=10,
            cap_top=False, at=(bx, by, bz))

    def ambient(p):
        if p.y > H + 0.01:
            return (0.12, 0.11, 0.1)
        return (0.2, 0.19, 0.18)

    bake(m, ao_reach=0.7, ao_strength=0.75, ambient=ambient,
         lights=[Light((bx, by - 0.1, bz), (1.0, 0.82, 0.58), 2.6)])
    return m



def crate(m, x, y, z, s):
    col = hexc("a8754a")
    m.box("paint", (x - s / 2, y, z - s / 2), (x + s / 2, y + s * 0.9, z + s / 2), col)
    for d in (-1, 1):
        m.box("paint", (x - s / 2 - 0.01, y + 0.03, z + d * s / 2 - (0.05 if d > 0 else 0)),
              (x + s / 2 + 0.01, y + s * 0.9 - 0.03, z + d * s / 2 + (0.05 if d < 0 else 0)), scale(col, 0.75))


def bunk(m, x, z):
    """A steel bunk bed along z, 0.9 wide and 2.1 long, two berths with mattress, pillow and folded blanket."""
    w, l = 0.9, 2.1
    x0, x1, z0, z1 = x - w / 2, x + w / 2, z - l / 2, z + l / 2
    frame = hexc("4a5a4f")
    for px in (x0, x1):
        for pz in (z0, z1):
            m.box("paint", (px - 0.03, 0, pz - 0.03), (px + 0.03, 1.75, pz + 0.03), frame)
    wall_side = -1 if x < 0 else 1
    for top in BERTHS:
        base = top - 0.14
        m.box("paint", (x0, base - 0.06, z0), (x1, base, z1), frame)
        m.box("paint", (x0 + 0.03, base, z0 + 0.03), (x1 - 0.03, top, z1 - 0.03), hexc("c9c1a8"))
        m.box("paint", (x - 0.3, top, z1 - 0.45), (x + 0.3, top + 0.1, z1 - 0.08), hexc("e8e4da"))  # pillow
        m.box("paint", (x0 + 0.04, top, z0 + 0.05), (x1 - 0.04, top + 0.07, z0 + 0.45), hexc("6b7d5a"))  # blanket
    # the ladder to the upper berth, on the room's side
    lx = x - wall_side * (w / 2 + 0.02)
    for k in range(3):
        y = 0.55 + k * 0.25
        m.box("paint", (lx - 0.02, y, z0 + 0.1), (lx + 0.02, y + 0.04, z0 + 0.5), frame)
    m.box("paint", (x0, BERTHS[1] + 0.05, z0), (x1, BERTHS[1] + 0.25, z0 + 0.04), frame)


# ---------------------------------------------------------------- the crew


def loft(m, mat, rings, color, segs=10, caps=(True, True)):
    """A smooth tube along y through elliptic rings (y, rx, rz, cx, cz); `color` one or one a ring."""
    cols = color if isinstance(color[0], tuple) else [color] * len(rings)
    p = m.prim(mat)
    rot = m.xf.to_3x3()
    grid = []
    for y, rx, rz, cx, cz in rings:
        grid.append([Vector((cx + rx * math.cos(2 * math.pi * k / segs), y, cz + rz * math.sin(2 * math.pi * k / segs)))
                     for k in range(segs)])
    ids = []
    n_r = len(rings)
    for i in range(n_r):
        row = []
        for k in range(segs):
            ta = grid[i][(k + 1) % segs] - grid[i][k - 1]
            ty = grid[min(i + 1, n_r - 1)][k] - grid[max(i - 1, 0)][k]
            n = ty.cross(ta)
            if n.length < 1e-9:
                n = Vector((0, 1 if i == n_r - 1 else -1, 0))
            p.pos.append(tuple(m.xf @ grid[i][k]))
            p.nrm.append(tuple((rot @ n).normalized()))
            p.alb.append(cols[i])
            p.uv.append((0.0, 0.0))
            row.append(len(p.pos) - 1)
        ids.append(row)
    for i in range(n_r - 1):
        for k in range(segs):
            a, b, c, d = ids[i][k], ids[i][(k + 1) % segs], ids[i + 1][(k + 1) % segs], ids[i + 1][k]
            p.idx += [a, d, c, a, c, b]
    for cap, i, ny in ((caps[0], 0, -1), (caps[1], n_r - 1, 1)):
        y, rx, rz, cx, cz = rings[i]
        if not cap or max(rx, rz) < 1e-6:
            continue
        base = len(p.pos)
        for v in [Vector((cx, y, cz))] + grid[i]:
            p.pos.append(tuple(m.xf @ v))
            p.nrm.append(tuple((rot @ Vector((0, ny, 0))).normalized()))
            p.alb.append(cols[i])
            p.uv.append((0.0, 0.0))
        for k in range(segs):
            i0, i1 = base + 1 + k, base + 1 + (k + 1) % segs
            p.idx += [base, i1, i0] if ny > 0 else [base, i0, i1]


def blob(m, c, r, color, segs=8):
    """A small low-poly ball."""
    x, y, z = c
    rx, ry, rz = r if isinstance(r, tuple) else (r, r, r)
    rings = [(y + ry * math.cos(math.pi * t / 4), rx * math.sin(math.pi * t / 4), rz * math.sin(math.pi * t / 4), x, z)
             for t in range(4, -1, -1)]
    loft(m, "paint", rings, color, segs=segs, caps=(False, False))


SKIN = {"light": hexc("f0c8a8"), "fair": hexc("e9b995"), "tan": hexc("c98e66"), "dark": hexc("8d5a3c")}

CREW = {
    # name: build and clothes; h is height in metres, w the breadth of the shoulders, belly the depth in front
    "anna": dict(h=1.66, w=0.92, belly=0.0, skin=SKIN["light"], top=hexc("3f7a5a"), sleeve=hexc("3f7a5a"),
                 legs=hexc("2d3e5e"), shoes=hexc("4a3328"), hair=hexc("8a3b22"), style="ponytail", long_sleeves=True),
    "boris": dict(h=1.84, w=1.25, belly=0.05, skin=SKIN["fair"], top=hexc("d9822b"), sleeve=hexc("4a5260"),
                  legs=hexc("4a5260"), shoes=hexc("222222"), hair=hexc("5b4636"), style="bald_beard", long_sleeves=True,
                  vest=True),
    "clara": dict(h=1.58, w=0.95, belly=0.02, skin=SKIN["tan"], top=hexc("8c3b6e"), sleeve=hexc("8c3b6e"),
                  legs=hexc("6b5a48"), shoes=hexc("3a2c22"), hair=hexc("c9c6c0"), style="bob", long_sleeves=True,
                  glasses=True),
    "dmitri": dict(h=1.8, w=0.98, belly=-0.01, skin=SKIN["dark"], top=hexc("e3b33c"), sleeve=hexc("e3b33c"),
                   legs=hexc("3d5f8c"), shoes=hexc("e8e4da"), hair=hexc("1e1a18"), style="curly", long_sleeves=False,
                   cap=hexc("b6402f")),
}


def figure_parts(spec):
    """Legs, torso and head of one member, standing, in the figure's frame (feet on y = 0, facing +z).
    Returns the three models and the hip and neck pivots."""
    s = spec["h"] / 1.75
    w = spec["w"]
    hip = 0.9 * s
    neck = hip + 0.6 * s
    legs, torso, head = Model("legs"), Model("torso"), Model("head")
    # legs: shoes, trouser legs, the pelvis
    for sx in (-1, 1):
        x = sx * 0.095 * w
        legs.box("paint", (x - 0.055, 0, -0.08), (x + 0.055, 0.08, 0.17), spec["shoes"])
        loft(legs, "paint", [(0.06, 0.058, 0.062, x, 0.0), (0.45 * s, 0.062, 0.066, x, 0.01),
                             (hip - 0.02, 0.085 * w, 0.09, x * 0.9, 0.0)], spec["legs"], segs=8, caps=(True, False))
    loft(legs, "paint", [(hip - 0.1 * s, 0.16 * w, 0.1, 0, 0), (hip + 0.02, 0.17 * w, 0.105, 0, 0)], spec["legs"],
         segs=10)
    # torso: from the hips to the shoulders, then the neck
    b = spec["belly"]
    top = spec["top"]
    loft(torso, "paint", [(hip, 0.165 * w, 0.105, 0, 0), (hip + 0.18 * s, 0.155 * w, 0.1 + b, 0, b * 0.6),
                          (hip + 0.38 * s, 0.18 * w, 0.115 + b * 0.5, 0, b * 0.3),
                          (hip + 0.5 * s, 0.195 * w, 0.1, 0, 0), (hip + 0.56 * s, 0.1 * w, 0.07, 0, 0)], top, segs=10)
    if spec.get("vest"):
        loft(torso, "paint", [(hip + 0.05, 0.17 * w, 0.11 + b * 0.3, 0, b * 0.3),
                              (hip + 0.2 * s, 0.162 * w, 0.108 + b, 0, b * 0.6),
                              (hip + 0.38 * s, 0.187 * w, 0.122 + b * 0.5, 0, b * 0.3),
                              (hip + 0.49 * s, 0.2 * w, 0.107, 0, 0)], hexc("d9822b"), segs=10, caps=(False, False))
        for y in (hip + 0.14 * s, hip + 0.3 * s):
            torso.box("paint", (-0.17 * w, y, -0.13), (0.17 * w, y + 0.03, 0.14 + b), hexc("e8e4da"))
    loft(torso, "paint", [(hip + 0.54 * s, 0.045, 0.045, 0, 0), (neck + 0.03, 0.043, 0.045, 0, 0.005)], spec["skin"],
         segs=8, caps=(False, False))
    # arms hang from the shoulders, a little out from the body
    for sx in (-1, 1):
        with torso.place(at(sx * 0.2 * w, hip + 0.49 * s, 0, roll=sx * 7)):
            upper = [(0.0, 0.055, 0.055, 0, 0), (-0.28 * s, 0.048, 0.05, 0, 0)]
            loft(torso, "paint", [(0.04, 0.045, 0.045, 0, 0)] + upper, spec["sleeve"], segs=8, caps=(False, False))
            fore = [(-0.28 * s, 0.046, 0.048, 0, 0.0), (-0.52 * s, 0.038, 0.04, 0, 0.02)]
            loft(torso, "paint", fore, spec["sleeve"] if spec["long_sleeves"] else spec["skin"], segs=8,
                 caps=(False, True))
            blob(torso, (0, -0.57 * s, 0.02), (0.04, 0.055, 0.045), spec["skin"], segs=6)
        if not spec["long_sleeves"]:
            with torso.place(at(sx * 0.2 * w, hip + 0.49 * s, 0, roll=sx * 7)):
                loft(torso, "paint", [(0.02, 0.062, 0.062, 0, 0), (-0.16 * s, 0.056, 0.058, 0, 0)], spec["top"],
                     segs=8, caps=(False, False))
    # head: an egg from the neck up, with a face on its front
    skin = spec["skin"]
    n = neck
    loft(head, "paint", [(n, 0.04, 0.04, 0, 0.01), (n + 0.04, 0.075, 0.085, 0, 0.015), (n + 0.1, 0.094, 0.104, 0, 0.01),
                         (n + 0.17, 0.1, 0.108, 0, 0.0), (n + 0.23, 0.087, 0.095, 0, -0.005),
                         (n + 0.275, 0.05, 0.056, 0, -0.01), (n + 0.29, 0.0, 0.0, 0, -0.01)], skin, segs=10,
         caps=(False, False))
    dark = hexc("2a211c")
    for sx in (-1, 1):
        head.box("paint", (sx * 0.038 - 0.012, n + 0.14, 0.092), (sx * 0.038 + 0.012, n + 0.166, 0.104), hexc("f4f1ea"))
        head.box("paint", (sx * 0.038 - 0.007, n + 0.143, 0.1), (sx * 0.038 + 0.007, n + 0.16, 0.107), dark)
        head.box("paint", (sx * 0.04 - 0.022, n + 0.182, 0.092), (sx * 0.04 + 0.022, n + 0.192, 0.104),
                 scale(spec["hair"], 0.8))
        head.box("paint", (sx * 0.094 - 0.012, n + 0.11, -0.02), (sx * 0.094 + 0.012, n + 0.16, 0.02), scale(skin, 0.92))
    head.box("paint", (-0.011, n + 0.105, 0.095), (0.011, n + 0.145, 0.118), scale(skin, 0.95))
    head.box("paint", (-0.03, n + 0.072, 0.088), (0.03, n + 0.082, 0.101), hexc("9a4a42"))
    hair_style(head, spec, n)
    return legs, torso, head, hip, neck


def hair_style(m, spec, n):
    hair, style = spec["hair"], spec["style"]
    cap = [(n + 0.19, 0.104, 0.113, 0, -0.004), (n + 0.245, 0.095, 0.103, 0, -0.008),
           (n + 0.29, 0.058, 0.064, 0, -0.012), (n + 0.31, 0.0, 0.0, 0, -0.012)]
    if style == "bald_beard":
        # a fringe of short hair round the back, and a full beard
        loft(m, "paint", [(n + 0.1, 0.098, 0.1, 0, -0.012), (n + 0.19, 0.104, 0.105, 0, -0.015)], hair, segs=10,
             caps=(False, False))
        for sx in (-1, 1):
            m.box("paint", (sx * 0.09 - 0.02, n + 0.03, -0.02), (sx * 0.09 + 0.02, n + 0.12, 0.06), hair)
        loft(m, "paint", [(n - 0.015, 0.04, 0.05, 0, 0.04), (n + 0.03, 0.083, 0.095, 0, 0.022),
                          (n + 0.1, 0.099, 0.109, 0, 0.01)], hair, segs=10, caps=(True, False))
        m.box("paint", (-0.06, n + 0.075, 0.085), (-0.012, n + 0.09, 0.112), hair)
        m.box("paint", (0.012, n + 0.075, 0.085), (0.06, n + 0.09, 0.112), hair)
        return
    loft(m, "paint", cap, hair, segs=10, caps=(False, False))
    if style == "ponytail":
        m.box("paint", (-0.1, n + 0.09, -0.11), (0.1, n + 0.2, -0.02), hair)
        with m.place(at(0, n + 0.2, -0.11, pitch=-160)):
            loft(m, "paint", [(0.0, 0.03, 0.03, 0, 0), (0.12, 0.04, 0.035, 0, 0.01), (0.26, 0.022, 0.02, 0, 0.0)], hair,
                 segs=6)
        m.box("paint", (-0.02, n + 0.18, -0.125), (0.02, n + 0.21, -0.1), hexc("e0566b"))
    elif style == "bob":
        loft(m, "paint", [(n + 0.05, 0.11, 0.1, 0, -0.03), (n + 0.2, 0.112, 0.112, 0, -0.01)], hair, segs=10,
             caps=(False, False))
        m.box("paint", (-0.09, n + 0.2, 0.07), (0.09, n + 0.235, 0.11), hair)  # fringe
    elif style == "curly":
        for k in range(9):
            a = 2 * math.pi * k / 9
            blob(m, (0.085 * math.cos(a), n + 0.22 + 0.02 * math.sin(3 * a), -0.01 + 0.09 * math.sin(a)), 0.045, hair,
                 segs=6)
    if spec.get("glasses"):
        frame = hexc("3a2c22")
        for sx in (-1, 1):
            m.box("paint", (sx * 0.04 - 0.027, n + 0.135, 0.106), (sx * 0.04 + 0.027, n + 0.14, 0.112), frame)
            m.box("paint", (sx * 0.04 - 0.027, n + 0.168, 0.106), (sx * 0.04 + 0.027, n + 0.173, 0.112), frame)
            for ex in (-0.027, 0.022):
                m.box("paint", (sx * 0.04 + ex, n + 0.135, 0.106), (sx * 0.04 + ex + 0.005, n + 0.173, 0.112), frame)
        m.box("paint", (-0.013, n + 0.162, 0.108), (0.013, n + 0.167, 0.112), frame)
    if spec.get("cap"):
        loft(m, "paint", [(n + 0.215, 0.108, 0.117, 0, -0.004), (n + 0.26, 0.098, 0.106, 0, -0.008),
                          (n + 0.305, 0.06, 0.066, 0, -0.012), (n + 0.322, 0.0, 0.0, 0, -0.012)], spec["cap"], segs=10,
             caps=(True, False))
        m.box("paint", (-0.08, n + 0.215, 0.08), (0.08, n + 0.228, 0.2), scale(spec["cap"], 0.85))


def shift(model, dy):
    for p in model.prims.values():
        p.pos = [(x, y - dy, z) for x, y, z in p.pos]


def crew_models(name):
    spec = CREW[name]
    legs, torso, head, hip, neck = figure_parts(spec)
    for part, others in ((legs, (torso, head)), (torso, (legs, head)), (head, (legs, torso))):
        extra = [p for o in others for p in o.prims.values()]
        bake(part, ao_reach=0.2, ao_strength=0.7, ground=0.0, extra=extra)
    portrait = [p for o in (torso, head) for p in o.prims.values()]
    portrait = [(list(p.pos), list(p.nrm), list(p.alb), list(p.idx)) for p in portrait]
    shift(torso, hip)
    shift(head, neck)
    for part, what in ((legs, "legs"), (torso, "torso"), (head, "head")):
        part.name = "crew_%s_%s" % (name, what)
    return (legs, torso, head), portrait, neck


def blanket():
    """Over a figure lying on its back, in the figure's own frame (head towards +y, front +z)."""
    m = Model("crew_blanket")
    m.cell = 0.2
    col, sheet = hexc("d8d2c4"), hexc("f4f1ea")
    rings = []
    for y, r, h in ((-0.04, 0.2, 0.1), (0.3, 0.27, 0.2), (0.8, 0.3, 0.24), (1.2, 0.32, 0.26), (1.33, 0.31, 0.25),
                    (1.38, 0.28, 0.2)):
        rings.append((y, r, h, 0, 0.0))
    loft(m, "paint", rings, [col, col, col, col, sheet, sheet], segs=12)
    for y in (0.45, 0.95):  # two darker stripes across, so it reads as a blanket
        loft(m, "paint", [(y, 0.283, 0.223, 0, 0), (y + 0.08, 0.295, 0.233, 0, 0)], hexc("7a6a58"), segs=12,
             caps=(False, False))
    bake(m, ao_reach=0.2, ao_strength=0.5)
    return m


# ---------------------------------------------------------------- portraits


def portrait_png(tris, neck, bg):
    """Head and shoulders seen from the front, a little from the side: flat-shaded, z-buffered, 2x2 supersampled."""
    size, ss = 128, 2
    n = size * ss
    cx, cy, half = 0.0, neck + 0.1, 0.26
    yaw = math.radians(18)
    cs, sn = math.cos(yaw), math.sin(yaw)
    key = Vector((0.45, 0.55, 0.7)).normalized()
    depth = [-1e9] * (n * n)
    col = []
    for j in range(n):
        t = j / (n - 1)
        col.extend([mm.mix(bg, scale(bg, 0.55), t)] * n)
    for pos, nrm, alb, idx in tris:
        pts = []
        for x, y, z in pos:
            rx, rz = x * cs + z * sn, -x * sn + z * cs
            pts.append(((rx - cx) / half * 0.5 + 0.5, 0.5 - (y - cy) / half * 0.5, rz))
        nr = [Vector((a * cs + c * sn, b, -a * sn + c * cs)) for a, b, c in nrm]
        for i in range(0, len(idx), 3):
            a, b, c = idx[i], idx[i + 1], idx[i + 2]
            (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = pts[a], pts[b], pts[c]
            x0, y0, x1, y1, x2, y2 = x0 * n, y0 * n, x1 * n, y1 * n, x2 * n, y2 * n
            area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
            if area >= 0:  # seen from behind (y is down on the picture)
                continue
            lo_x, hi_x = max(0, int(min(x0, x1, x2))), min(n - 1, int(max(x0, x1, x2)) + 1)
            lo_y, hi_y = max(0, int(min(y0, y1, y2))), min(n - 1, int(max(y0, y1, y2)) + 1)
            nn = (nr[a] + nr[b] + nr[c]).normalized()
            shade = 0.55 + 0.55 * max(0.0, nn.dot(key))
            rgb = tuple(min(1.0, (alb[a][k] + alb[b][k] + alb[c][k]) / 3 * shade) for k in range(3))
            for py in range(lo_y, hi_y + 1):
                for px in range(lo_x, hi_x + 1):
                    qx, qy = px + 0.5, py + 0.5
                    w0 = ((x1 - qx) * (y2 - qy) - (x2 - qx) * (y1 - qy)) / area
                    w1 = ((x2 - qx) * (y0 - qy) - (x0 - qx) * (y2 - qy)) / area
                    w2 = 1 - w0 - w1
                    if w0 < 0 or w1 < 0 or w2 < 0:
                        continue
                    z = w0 * z0 + w1 * z1 + w2 * z2
                    k = py * n + px
                    if z > depth[k]:
                        depth[k] = z
                        col[k] = rgb
    out = bytearray()
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            for dy in range(ss):
                for dx in range(ss):
                    c = col[(y * ss + dy) * n + x * ss + dx]
                    for k in range(3):
                        acc[k] += c[k]
            out += bytes(max(0, min(255, round(v / (ss * ss) * 255))) for v in acc)
    return mm.png_bytes(size, size, out)


BACKDROPS = {"anna": hexc("c9b48a"), "boris": hexc("8fa4b8"), "clara": hexc("b8a0a8"), "dmitri": hexc("9fb58f")}


def main():
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = args[0] if args else os.path.join(_here, "..", "assets", "models")
    pictures = args[1] if len(args) > 1 else os.path.join(_here, "..", "assets", "pictures")
    os.makedirs(out, exist_ok=True)
    os.makedirs(pictures, exist_ok=True)
    models = [room(), blanket()]
    for name in CREW:
        parts, tris, neck = crew_models(name)
        models += parts
        with open(os.path.join(pictures, "crew_%s.png" % name), "wb") as f:
            f.write(portrait_png(tris, neck, BACKDROPS[name]))
    for model in models:
        path = os.path.join(out, model.name + ".glb")
        kept = write_glb(model, path)
        verts = sum(len(p.pos) for p in model.prims.values())
        print("%-18s %6d vertices %3d materials %8d bytes %s" % (model.name, verts, len(model.prims),
                                                                os.path.getsize(path), kept))


main()
