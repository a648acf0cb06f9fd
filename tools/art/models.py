"""The sixteen models of the show and their layout in model_data.

Each model is designed the way the viewer sees it and then turned back by
the stored angles of the scene that shows it (a half turn about Z for the
title body, the compound body and the centre-piece; a half turn about X for
the name plates and the emblem plate), so that the scene's own rotation
brings it upright.
"""
import math
import struct

from tools.art.mesh import Mesh, band, bipyramid, centroid, fan, flat_polygons, lathe, orient_outward, prism
from tools.art import font

MODEL_DATA_BYTES = 61004

# number: (vertex table, vertices, face table, faces, morph table or None)
LAYOUT = {
    1: (12420, 285, 17550, 563, 15840),
    2: (0, 205, 2460, 372, None),
    3: (9900, 50, 10500, 96, None),
    4: (28810, 33, 29206, 48, None),
    5: (30166, 33, 30562, 48, None),
    6: (31522, 15, 31792, 26, 31702),
    7: (32312, 32, 32696, 40, None),
    8: (33496, 36, 33928, 64, None),
    9: (35208, 369, 39636, 641, None),
    10: (52456, 5, 52516, 6, None),
    11: (53308, 90, 54388, 82, None),
    12: (56028, 67, 56832, 59, None),
    13: (58012, 38, 58468, 32, None),
    14: (52636, 8, 52732, 12, None),
    15: (52972, 8, 53068, 12, None),
    16: (59108, 63, 59864, 57, None),
}

# The models by name, as the scenes call them (model_layout.h carries them
# beside their numbers).
NAMES = {
    1: "POD",                 # the title's round pod, morphing into a star
    2: "NACELLE",             # the compound body
    3: "TURBINE",             # the disc in its intake
    4: "GLASS_RIGHT",         # the compound body's glass fins
    5: "GLASS_LEFT",
    6: "DOLPHIN",             # one of the shoal
    7: "VANES",               # the glass round a star of a pair
    8: "SPINDLE_STAR",
    9: "LANTERN",             # the centre-piece
    10: "PYRAMID",            # the satellite
    11: "PLATE_CODE",         # the name plates
    12: "PLATE_MUSIC",
    13: "PLATE_GRAPHICS",
    14: "CUBE_SMALL",
    15: "CUBE_LARGE",
    16: "EMBLEM_PLATE",
}

# The handles on the name plates (and on the end screen).
CODE_HANDLE = "ZYLEK"
MUSIC_HANDLE = "TONIK"
GRAPHICS_HANDLE = "NOLT"


def half_turn_z(mesh):
    return mesh.rotate("z", 180)


def half_turn_x(mesh):
    return mesh.rotate("x", 180)


# --- 1: the title body, a round pod that morphs into a five-pointed star ---

BODY_RADIUS = 62
BODY_RINGS = 14
STAR_THICKNESS = 0.5
VENT_ANGLE = 177.5


def _body_ring_counts():
    """Ring sizes in steps of five (the star's symmetry), thinning towards
    the poles like a globe's parallels; both end rings have five corners.
    What rounding leaves over goes to the widest rings."""
    angles = _body_ring_angles()

    def rounded(scale):
        counts = [5 * max(1, round(scale * math.sin(a) / 5)) for a in angles]
        counts[0] = counts[-1] = 5
        return counts
    counts = min((rounded(20 + k / 10) for k in range(300)), key=lambda c: abs(sum(c) - 285))
    widest = sorted(range(1, BODY_RINGS - 1), key=lambda k: -math.sin(angles[k]))
    k = 0
    while sum(counts) != 285:
        step = 5 if sum(counts) < 285 else -5
        counts[widest[k % len(widest)]] += step
        k += 1
    return counts


def _body_ring_angles():
    # from the front pole (towards the viewer) to the vent at the back
    first, last = math.radians(9), math.radians(171)
    angles = [first + (last - first) * k / (BODY_RINGS - 1) for k in range(BODY_RINGS)]
    # the vent's ring drawn in close to the pole: seen from behind (the star
    # turns its back at about 62 s) the opening is a speck, not a black hole
    angles[-1] = math.radians(VENT_ANGLE)
    return angles


def _star_radius(phi):
    # five points, one of them straight up (-Y) on screen
    lobe = (1 + math.cos(5 * (phi + math.pi / 2))) / 2
    return 0.64 + 0.72 * lobe ** 2.2


def model_1():
    mesh = Mesh()
    rings = []
    target = []
    for angle, count in zip(_body_ring_angles(), _body_ring_counts()):
        ring = []
        for k in range(count):
            phi = 2 * math.pi * k / count - math.pi / 2
            s, c = math.sin(angle), math.cos(angle)
            ring.append(mesh.add_vertex((BODY_RADIUS * s * math.cos(phi), BODY_RADIUS * s * math.sin(phi),
                                         -BODY_RADIUS * c)))
            # every parallel becomes a star outline, narrowing towards the
            # poles, so the points rise as ridges from a flattened body
            rho = _star_radius(phi)
            target.append((BODY_RADIUS * rho * s * math.cos(phi), BODY_RADIUS * rho * s * math.sin(phi),
                           -BODY_RADIUS * c * STAR_THICKNESS))
        rings.append(ring)
    front = rings[0]
    mesh.add_face(front[0], front[2], front[1])
    mesh.add_face(front[0], front[3], front[2])
    mesh.add_face(front[0], front[4], front[3])
    for a, b in zip(rings, rings[1:]):
        band(mesh, a, b)
    # the last ring stays open: a five-cornered vent at the back
    orient_outward(mesh, 0, (0, 0, 0))
    mesh.set_colour(0)
    mesh.morph = target
    return _turned(mesh, half_turn_z)


def _turned(mesh, turn):
    morph = getattr(mesh, "morph", None)
    turn(mesh)
    if morph is not None:
        m = Mesh()
        m.verts = [list(p) for p in morph]
        turn(m)
        mesh.morph = m.verts
    return mesh


# --- 2-5: the compound body: hull, rotor and two glass plates -------------

def model_2():
    # a turbine nacelle, designed to be seen along its axis: a recessed
    # intake (the rotor spins in front of its dish), a round lip, a cowl
    # that narrows to an open nozzle, and the glowing core in the nozzle
    cowl = lathe([(-24, 0), (-27, 24), (-30, 45), (-62, 49), (-52, 61), (74, 44)], 24, axis="z")
    core = lathe([(44, 0), (52, 14), (70, 21), (90, 16), (100, 0)], 12, axis="z", phase=0.5)
    mesh = Mesh().append(cowl).append(core)
    for side in (-1, 1):
        pod = lathe([(-34, 0), (-26, 6), (10, 7.5), (40, 5.5), (52, 0)], 7, axis="z")
        pod.translate(0, side * 71, 0)
        mesh.append(pod)
    # brass, with a blue-white core: the fins' glass over brass lands in
    # ramp 3 and over the core in ramp 1, which no model is based in
    mesh.set_colour(128)
    for f in mesh.faces[len(cowl.faces):len(cowl.faces) + len(core.faces)]:
        f[3] = 0
    return half_turn_z(mesh)


ROTOR_TIP = 42
ROTOR_ROOT = 6


def model_3():
    # a six-bladed turbine disc in the intake, spinning about the body's
    # axis; two of these, a quarter turn apart, interleave into twelve
    # blades. The blades twist from front to back, so the light runs
    # across them as they turn.
    mesh = Mesh()
    rings = []
    for z, radius, twist in ((-50, 9, 0.0), (-46, None, -0.12), (-40, None, 0.12), (-35, 9, 0.0)):
        ring = []
        for k in range(12):
            a = 2 * math.pi * k / 12 + twist
            r = radius if radius is not None else (ROTOR_TIP if k % 2 == 0 else ROTOR_ROOT)
            ring.append(mesh.add_vertex((r * math.cos(a), r * math.sin(a), z)))
        rings.append(ring)
    front = mesh.add_vertex((0, 0, -56))
    back = mesh.add_vertex((0, 0, -31))
    fan(mesh, front, rings[0], reverse=True)
    for a, b in zip(rings, rings[1:]):
        band(mesh, a, b)
    fan(mesh, back, rings[-1])
    orient_outward(mesh, 0, (0, 0, -43))
    mesh.set_colour(128)
    return mesh


def _plate():
    """The right glass plate: a swept sail whose root wraps round the hull
    (that edge is open, inside the hull), with a small crystal at its tip."""
    root = [(24 * math.cos(math.radians(b)), 24 * math.sin(math.radians(b))) for b in (40, 24, 8, -8, -24, -40)]
    # a blade swept up and out: straight leading edge to the tip, a
    # squared end, and a trailing edge that curves back to the root
    outer = [(38, -26), (66, -42), (96, -58), (108, -56), (110, -30), (104, 0), (84, 20), (56, 28)]
    outline = root + outer
    # edges 0-4 join the root corners
    plate = prism(outline, -2.5, 2.5, axis="z", open_edges={0, 1, 2, 3, 4})

    def sweep(v):
        return (v[0], v[1], v[2] + 30 + 0.32 * (v[0] - 24))
    plate.map_points(sweep)
    tip = bipyramid([(0, -7), (6, 4), (-6, 4)], -6, 6, axis="x")
    tip.translate(102, -57, 30 + 0.32 * (102 - 24))
    mesh = Mesh().append(plate).append(tip)
    mesh.set_colour(128)
    return mesh


def model_4():
    return half_turn_z(_plate())


def model_5():
    return half_turn_z(_plate().scale(-1, 1, 1))


# --- 6: a dolphin of the shoal; the morph beats its tail up and down ------

DOLPHIN_OUTLINE = [  # (y, z) seen from its side: snout at -Z, back up (-Y); a
    # round body with a low fin, short flukes and a small flipper, so that
    # the shoal reads as fish, not as stars
    (1, -34), (-5, -25), (-10, -12), (-15, -2), (-10, 6), (-6, 18), (-11, 30),
    (-1, 25), (9, 30), (4, 18), (8, 6), (11, -1), (7, -20)]


def model_6():
    dolphin = bipyramid(DOLPHIN_OUTLINE, 9.5, -9.5, centre=(-2.0, -4.0), axis="x")

    def beat(p, side):
        # the tail swings about the body's middle, the head a little against it
        x, y, z = p
        if z <= 2:
            return (x, y - side * 3.0 * max(0.0, -z - 12) / 22, z)
        return (x, y + side * 12.0 * ((z - 2) / 30) ** 1.5, z)
    target = [beat(v, -1) for v in dolphin.verts]
    dolphin.map_points(lambda v: beat(v, 1))
    dolphin.set_colour(0)
    dolphin.morph = target
    return dolphin


# --- 7, 8: the mirrored pairs: a shining four-pointed star (8) with glass
# vanes between its points (7) ----------------------------------------------

def model_7():
    mesh = Mesh()
    for quarter in range(4):
        blade = prism([(12, 12), (42, 6), (6, 42)], -2, 2, axis="z")
        blade.rotate("z", 90 * quarter)
        mesh.append(blade)
    for side in (-1, 1):
        spike = Mesh()
        base = [spike.add_vertex((9 * math.cos(t), 9 * math.sin(t), side * 7))
                for t in (math.pi / 2, math.pi / 2 + 2.094, math.pi / 2 + 4.189)]
        apex = spike.add_vertex((0, 0, side * 38))
        spike.add_face(base[0], base[1], base[2])
        fan(spike, apex, base, reverse=True)
        orient_outward(spike, 0, centroid(spike.verts, range(4)))
        mesh.append(spike)
    mesh.set_colour(128)
    return mesh


def model_8():
    profile = [(-48, 0), (-12, 10), (12, 10), (48, 0)]
    mesh = Mesh().append(lathe(profile, 8, axis="x")).append(lathe(profile, 8, axis="y", phase=0.5))
    mesh.set_colour(128)
    return mesh


# --- 9: the centre-piece: a slotted silver lantern with a liquid core ----

# small enough that the satellite, whose orbit keeps it behind the lantern
# and 22 degrees off the view from the tumble on, shows beside it
LANTERN_RADIUS = 64
LANTERN_SEGMENTS = 39
LANTERN_RING_ANGLES = (40, 62, 84, 106, 128, 150)   # from the top, degrees
LANTERN_WINDOW_BAND = 2                              # the band round the middle


def model_9():
    mesh = Mesh()
    rings = []
    for deg in LANTERN_RING_ANGLES:
        a = math.radians(deg)
        r, y = LANTERN_RADIUS * math.sin(a), -LANTERN_RADIUS * math.cos(a)
        rings.append([mesh.add_vertex((r * math.cos(2 * math.pi * k / LANTERN_SEGMENTS), y,
                                       r * math.sin(2 * math.pi * k / LANTERN_SEGMENTS)))
                      for k in range(LANTERN_SEGMENTS)])
    pole = mesh.add_vertex((0, LANTERN_RADIUS, 0))
    n = LANTERN_SEGMENTS
    for band_index, (a, b) in enumerate(zip(rings, rings[1:])):
        for k in range(n):
            # thirteen windows, each two columns wide, with a bar between
            if band_index == LANTERN_WINDOW_BAND and k % 3 != 2:
                continue
            k1 = (k + 1) % n
            mesh.add_face(a[k], a[k1], b[k])
            mesh.add_face(a[k1], b[k1], b[k])
    fan(mesh, pole, rings[-1])
    orient_outward(mesh, 0, (0, 0, 0))
    mesh.set_colour(0)
    # the core: a globe of 12 meridians and 11 parallels
    profile = [(-0.72 * LANTERN_RADIUS, 0)]
    for k in range(1, 12):
        a = math.pi * k / 12
        profile.append((-0.72 * LANTERN_RADIUS * math.cos(a), 0.72 * LANTERN_RADIUS * math.sin(a)))
    profile.append((0.72 * LANTERN_RADIUS, 0))
    core = lathe(profile, 12, axis="y", phase=0.5).set_colour(128)
    mesh.append(core)
    return half_turn_z(mesh)


# --- 10: the satellite pyramid, 200 units out along the depth axis --------

def model_10():
    mesh = Mesh()
    base = [mesh.add_vertex((x, y, 213)) for x, y in ((-20, -20), (20, -20), (20, 20), (-20, 20))]
    apex = mesh.add_vertex((0, 0, 177))
    mesh.add_face(base[0], base[1], base[2])
    mesh.add_face(base[0], base[2], base[3])
    fan(mesh, apex, base, reverse=True)
    orient_outward(mesh, 0, centroid(mesh.verts, range(5)))
    mesh.set_colour(192)
    return mesh


# --- 14, 15: the bump-mapped cubes ----------------------------------------

EMBLEM_LAST = 63


def cube(half, colour):
    mesh = Mesh()
    corners = {}
    for x in (-1, 1):
        for y in (-1, 1):
            for z in (-1, 1):
                corners[(x, y, z)] = mesh.add_vertex((x * half, y * half, z * half))
    uv = [0, EMBLEM_LAST, EMBLEM_LAST | EMBLEM_LAST << 8, EMBLEM_LAST << 8]   # u low byte, v high
    for axis in range(3):
        for sign in (-1, 1):
            # the face's four corners, counter-clockwise seen from outside
            quad = []
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0, 0, 0]
                p[axis] = sign
                p[(axis + 1) % 3] = a
                p[(axis + 2) % 3] = b
                quad.append(corners[tuple(p)])
            first = len(mesh.faces)
            mesh.add_face(quad[0], quad[1], quad[2], colour, (uv[0], uv[1], uv[2]))
            mesh.add_face(quad[0], quad[2], quad[3], colour, (uv[0], uv[2], uv[3]))
            normal_probe = [0, 0, 0]
            normal_probe[axis] = sign * half * 2
            orient_outward(mesh, first, tuple(-c for c in normal_probe))
    return mesh


def model_14():
    return cube(20, 128)


def model_15():
    return cube(40, 0)


# --- 11-13: the name plates -----------------------------------------------

PLATE_CELL = 7
PLATE_GAP = 10


def name_plate(text, vertex_count, slivers=()):
    """The handle as flat letters, designed upright and facing the viewer.
    Long straight edges get extra corners until the plate has vertex_count
    vertices, so that the flag wave bends the letters. slivers: (letter,
    edge) pairs whose edge gets a corner of its own plus a zero-area face
    along it."""
    step = font.BLOCK_WIDTH * PLATE_CELL + PLATE_GAP
    width = len(text) * step - PLATE_GAP
    left = -(width // 2)
    top = -(font.BLOCK_HEIGHT * PLATE_CELL) // 2
    letters = []
    for n, ch in enumerate(text):
        groups = font.block_outlines(ch)
        assert len(groups) == 1, ch
        loops = [[(left + n * step + x * PLATE_CELL, top + y * PLATE_CELL) for x, y in loop]
                 for loop in groups[0]]
        letters.append(loops)
    sliver_points = []
    for letter, edge in slivers:
        loop = letters[letter][0]
        a, b = loop[edge], loop[(edge + 1) % len(loop)]
        m = ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)
        loop.insert(edge + 1, m)
        sliver_points.append((a, m, b))
    total = sum(len(l) for loops in letters for l in loops)
    while total < vertex_count:
        # split the longest straight edge in two (axis-parallel, so the new
        # corner lies exactly on it)
        best = None
        for li, loops in enumerate(letters):
            for oi, loop in enumerate(loops):
                for k in range(len(loop)):
                    a, b = loop[k], loop[(k + 1) % len(loop)]
                    if a[0] != b[0] and a[1] != b[1]:
                        continue
                    length = abs(a[0] - b[0]) + abs(a[1] - b[1])
                    if length >= 2 and (best is None or length > best[0]):
                        best = (length, li, oi, k)
        _, li, oi, k = best
        loop = letters[li][oi]
        a, b = loop[k], loop[(k + 1) % len(loop)]
        loop.insert(k + 1, ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2))
        total += 1
    mesh = flat_polygons(letters)
    index = {tuple(v[:2]): i for i, v in enumerate(mesh.verts)}
    for a, m, b in sliver_points:
        mesh.add_face(index[a], index[m], index[b])
    # the grey ramp of the cool palette, which rises steeply from its dark end
    mesh.set_colour(192)
    return half_turn_x(mesh)


def model_11():
    # slivers along the long stems of the L and the K
    return name_plate(CODE_HANDLE, 90, slivers=((2, _left_stem_edge(CODE_HANDLE[2])),
                                                (4, _left_stem_edge(CODE_HANDLE[4]))))


def _left_stem_edge(ch):
    loop = font.block_outlines(ch)[0][0]
    for k in range(len(loop)):
        a, b = loop[k], loop[(k + 1) % len(loop)]
        if a[0] == b[0] == 0 and abs(a[1] - b[1]) >= 6:
            return k
    raise ValueError(ch)


def model_12():
    return name_plate(MUSIC_HANDLE, 67)


def model_13():
    return name_plate(GRAPHICS_HANDLE, 38)


# --- 16: the emblem plate: three vanes in a ring ---------------------------

def model_16():
    outer = [(70 * math.cos(2 * math.pi * k / 18), 70 * math.sin(2 * math.pi * k / 18)) for k in range(18)]
    inner = [(56 * math.cos(2 * math.pi * (k + 0.5) / 18), 56 * math.sin(2 * math.pi * (k + 0.5) / 18))
             for k in range(18)]
    polygons = [[outer, inner]]
    for k in range(3):
        polygons.append([_vane(2 * math.pi * k / 3 - math.pi / 2)])
    mesh = flat_polygons(polygons)
    mesh.set_colour(128)
    return half_turn_x(mesh)


def _vane(angle):
    """A curved blade from near the hub towards the ring, 9 corners."""
    pts = []
    for t, r in ((0.0, 9), (0.25, 20), (0.5, 32), (0.75, 42), (1.0, 49)):
        a = angle + 0.9 * t
        width = 0.34 * (1 - t) + 0.05
        pts.append((r * math.cos(a - width), r * math.sin(a - width)))
    back = []
    for t, r in ((0.75, 38), (0.5, 27), (0.25, 16)):
        a = angle + 0.9 * t
        width = 0.34 * (1 - t) + 0.05
        back.append((r * math.cos(a + width + 0.35), r * math.sin(a + width + 0.35)))
    return pts + back + [(8 * math.cos(angle + 0.8), 8 * math.sin(angle + 0.8))]


BUILDERS = {1: model_1, 2: model_2, 3: model_3, 4: model_4, 5: model_5, 6: model_6, 7: model_7,
            8: model_8, 9: model_9, 10: model_10, 11: model_11, 12: model_12, 13: model_13,
            14: model_14, 15: model_15, 16: model_16}


def build_models():
    models = {}
    for number, builder in BUILDERS.items():
        mesh = builder()
        _, nv, _, nf, morph = LAYOUT[number]
        if len(mesh.verts) != nv or len(mesh.faces) != nf:
            raise ValueError("model %d has %d vertices and %d faces, wants %d and %d"
                             % (number, len(mesh.verts), len(mesh.faces), nv, nf))
        if (morph is not None) != hasattr(mesh, "morph"):
            raise ValueError("model %d morph target" % number)
        models[number] = mesh
    return models


def _int(v):
    r = int(math.floor(v + 0.5))
    if not -240 <= r <= 240:
        raise ValueError("coordinate %r out of range" % v)
    return r


def pack_model_data(models):
    """The 61,004-byte block: vertices (x, z, y, three zero normal words),
    morph targets (x, z, y), faces (three byte offsets, colour, three zero
    normal words, three texture words), at the offsets of LAYOUT."""
    data = bytearray(MODEL_DATA_BYTES)
    used = bytearray(MODEL_DATA_BYTES)

    def put(offset, blob):
        if any(used[offset:offset + len(blob)]):
            raise ValueError("tables overlap at %d" % offset)
        data[offset:offset + len(blob)] = blob
        used[offset:offset + len(blob)] = b"\x01" * len(blob)
    for number, mesh in models.items():
        vt, _, ft, _, mt = LAYOUT[number]
        blob = b"".join(struct.pack("<6h", _int(x), _int(z), _int(y), 0, 0, 0) for x, y, z in mesh.verts)
        put(vt, blob)
        if mt is not None:
            put(mt, b"".join(struct.pack("<3h", _int(x), _int(z), _int(y)) for x, y, z in mesh.morph))
        blob = b"".join(struct.pack("<4H3h3H", f[0] * 12, f[1] * 12, f[2] * 12, f[3], 0, 0, 0, f[4], f[5], f[6])
                        for f in mesh.faces)
        put(ft, blob)
    if not all(used):
        raise ValueError("gap in model_data")
    return bytes(data)
