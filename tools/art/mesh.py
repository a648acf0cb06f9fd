"""Triangle meshes for the intro's models: building blocks (lathes, ring
bands, boxes, prisms, flat polygons), transforms and the checks that keep
every part consistently wound with its normals pointing outward.

Coordinates are the engine's frame: X right, Y down the screen, Z away from
the viewer. A face (a, b, c) faces outward when (Pb - Pa) x (Pc - Pa) points
out of the body; seen from the front such a face runs counter-clockwise on
the screen, which is what the back-face test keeps.
"""
import math


class Mesh:
    def __init__(self):
        self.verts = []   # [x, y, z] floats
        self.faces = []   # [a, b, c, colour, uv_a, uv_b, uv_c]

    def add_vertex(self, p):
        self.verts.append([float(p[0]), float(p[1]), float(p[2])])
        return len(self.verts) - 1

    def add_face(self, a, b, c, colour=0, uv=(0, 0, 0)):
        self.faces.append([a, b, c, colour, uv[0], uv[1], uv[2]])

    def append(self, other):
        """Adds another mesh as further parts of this one."""
        base_v = len(self.verts)
        self.verts.extend([list(v) for v in other.verts])
        for f in other.faces:
            self.faces.append([f[0] + base_v, f[1] + base_v, f[2] + base_v] + f[3:])
        return self

    def set_colour(self, colour):
        for f in self.faces:
            f[3] = colour
        return self

    def map_points(self, fn):
        self.verts = [list(fn(v)) for v in self.verts]
        return self

    def translate(self, dx, dy, dz):
        return self.map_points(lambda v: (v[0] + dx, v[1] + dy, v[2] + dz))

    def scale(self, sx, sy, sz):
        mesh = self.map_points(lambda v: (v[0] * sx, v[1] * sy, v[2] * sz))
        if sx * sy * sz < 0:
            mesh.flip_winding()   # a mirror turns every face inside out
        return mesh

    def rotate(self, axis, degrees):
        """Proper rotation about a coordinate axis; winding stays outward."""
        c = math.cos(math.radians(degrees))
        s = math.sin(math.radians(degrees))
        i, j = {"x": (1, 2), "y": (2, 0), "z": (0, 1)}[axis]

        def turn(v):
            w = list(v)
            w[i], w[j] = c * v[i] - s * v[j], s * v[i] + c * v[j]
            return w
        return self.map_points(turn)

    def flip_winding(self):
        for f in self.faces:
            f[1], f[2] = f[2], f[1]
            f[5], f[6] = f[6], f[5]
        return self


def cross(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def face_normal(verts, f):
    pa, pb, pc = verts[f[0]], verts[f[1]], verts[f[2]]
    return cross(sub(pb, pa), sub(pc, pa))


def signed_volume(verts, faces, origin):
    """Six times the volume enclosed, measured from origin: positive when the
    faces point outward."""
    total = 0.0
    for f in faces:
        pa, pb, pc = (sub(verts[i], origin) for i in f[:3])
        total += dot(pa, cross(pb, pc))
    return total


def centroid(verts, indices):
    idx = list(indices)
    return tuple(sum(verts[i][k] for i in idx) / len(idx) for k in range(3))


# --- building blocks ------------------------------------------------------

def ring_points(count, radius, axial, axis="z", phase=0.0):
    """count points on a circle about a coordinate axis, at axial distance."""
    pts = []
    for k in range(count):
        t = 2.0 * math.pi * (k + phase) / count
        a, b = radius * math.cos(t), radius * math.sin(t)
        if axis == "z":
            pts.append((a, b, axial))
        elif axis == "y":
            pts.append((b, axial, a))
        else:
            pts.append((axial, a, b))
    return pts


def band(mesh, ring_a, ring_b):
    """Joins two closed rings of vertex indices (possibly of different counts,
    both starting at the same angle and running the same way round) with
    len(a) + len(b) triangles, walking both in angle order."""
    na, nb = len(ring_a), len(ring_b)
    i = j = 0
    while i < na or j < nb:
        # angle (in turns) of the next vertex along each ring
        next_a = (i + 1) / na
        next_b = (j + 1) / nb
        if j >= nb or (i < na and next_a <= next_b):
            mesh.add_face(ring_a[i % na], ring_a[(i + 1) % na], ring_b[j % nb])
            i += 1
        else:
            mesh.add_face(ring_a[i % na], ring_b[(j + 1) % nb], ring_b[j % nb])
            j += 1


def fan(mesh, centre, ring, reverse=False):
    n = len(ring)
    for k in range(n):
        a, b = ring[k], ring[(k + 1) % n]
        if reverse:
            mesh.add_face(centre, b, a)
        else:
            mesh.add_face(centre, a, b)


def orient_outward(mesh, first_face, origin):
    """Flips the faces from first_face on if they enclose negative volume
    about origin; building blocks wind consistently, so one test decides."""
    faces = mesh.faces[first_face:]
    if signed_volume(mesh.verts, faces, origin) < 0:
        for f in faces:
            f[1], f[2] = f[2], f[1]
            f[5], f[6] = f[6], f[5]


def lathe(profile, segments, axis="z", phase=0.0):
    """Surface of revolution. profile: (axial, radius) from one end to the
    other; a radius of 0 at an end makes a pole, any other end stays open."""
    mesh = Mesh()
    rings = []
    for axial, radius in profile:
        if radius == 0:
            rings.append([mesh.add_vertex(_axis_point(axial, axis))])
        else:
            ring = [mesh.add_vertex(p) for p in ring_points(segments, radius, axial, axis, phase)]
            rings.append(ring)
    for k in range(len(rings) - 1):
        a, b = rings[k], rings[k + 1]
        if len(a) == 1:
            fan(mesh, a[0], b, reverse=True)
        elif len(b) == 1:
            fan(mesh, b[0], a)
        else:
            band(mesh, a, b)
    orient_outward(mesh, 0, centroid(mesh.verts, range(len(mesh.verts))))
    return mesh


def _axis_point(axial, axis):
    return {"z": (0, 0, axial), "y": (0, axial, 0), "x": (axial, 0, 0)}[axis]


def prism(outline, depth_a, depth_b, axis="z", open_edges=()):
    """A slab: the polygon outline (2-D, any simple shape) extruded between
    two depths along axis. Caps are triangulated without new vertices. The
    side walls of the edges listed in open_edges (edge k runs from corner k to
    k + 1) are left out, for a slab whose root is buried in another part."""
    from tools.art.polygon import triangulate, signed_area
    mesh = Mesh()
    n = len(outline)
    if signed_area(outline) < 0:
        # the walls follow the outline, so it must run the caps' way round
        outline = list(reversed(outline))
        open_edges = {(n - 2 - k) % n for k in open_edges}

    def place(p, d):
        return {"z": (p[0], p[1], d), "y": (p[0], d, p[1]), "x": (d, p[0], p[1])}[axis]
    top = [mesh.add_vertex(place(p, depth_a)) for p in outline]
    bottom = [mesh.add_vertex(place(p, depth_b)) for p in outline]
    for a, b, c in triangulate([list(outline)]):
        mesh.add_face(top[a], top[b], top[c])
        mesh.add_face(bottom[a], bottom[c], bottom[b])
    for k in range(n):
        if k in open_edges:
            continue
        k1 = (k + 1) % n
        mesh.add_face(top[k], bottom[k], bottom[k1])
        mesh.add_face(top[k], bottom[k1], top[k1])
    orient_outward(mesh, 0, centroid(mesh.verts, range(len(mesh.verts))))
    return mesh


def bipyramid(outline, apex_a, apex_b, centre=(0.0, 0.0), axis="x"):
    """A closed body over a star-shaped outline: every outline point joined
    to two apexes on either side of its plane (outline in the plane normal
    to axis). 2 + n vertices, 2n faces."""
    mesh = Mesh()

    def place(p, d):
        return {"x": (d, p[0], p[1]), "y": (p[0], d, p[1]), "z": (p[0], p[1], d)}[axis]
    ring = [mesh.add_vertex(place(p, 0.0)) for p in outline]
    a = mesh.add_vertex(place(centre, apex_a))
    b = mesh.add_vertex(place(centre, apex_b))
    fan(mesh, a, ring)
    fan(mesh, b, ring, reverse=True)
    orient_outward(mesh, 0, place(centre, (apex_a + apex_b) / 2))
    return mesh


def flat_polygons(polygons, colour=0):
    """Flat (z = 0) mesh of polygons with holes, each face counter-clockwise
    on the screen (facing the viewer). polygons: list of [outer, hole, ...]
    loops of 2-D points."""
    from tools.art.polygon import triangulate
    mesh = Mesh()
    for loops in polygons:
        first = len(mesh.faces)
        base = len(mesh.verts)
        flat = [p for loop in loops for p in loop]
        for p in flat:
            mesh.add_vertex((p[0], p[1], 0.0))
        for a, b, c in triangulate(loops):
            pa, pb, pc = flat[a], flat[b], flat[c]
            area = (pb[0] - pa[0]) * (pc[1] - pa[1]) - (pb[1] - pa[1]) * (pc[0] - pa[0])
            if area > 0:
                b, c = c, b
            mesh.add_face(base + a, base + b, base + c, colour)
    return mesh
