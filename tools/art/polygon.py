"""Triangulation of simple polygons with holes, without new vertices: holes
are bridged into the outline, then ears are cut, best-shaped first. A polygon
of n corners and h holes gives n + 2h - 2 triangles, none of zero area."""
import math


def signed_area(loop):
    s = 0.0
    for k in range(len(loop)):
        x0, y0 = loop[k]
        x1, y1 = loop[(k + 1) % len(loop)]
        s += x0 * y1 - x1 * y0
    return s / 2


def _cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def _segments_cross(p, q, r, s):
    """Proper intersection or touching of segment pq with segment rs,
    ignoring shared end points."""
    if p in (r, s) or q in (r, s):
        return False
    d1, d2 = _cross(r, s, p), _cross(r, s, q)
    d3, d4 = _cross(p, q, r), _cross(p, q, s)
    if ((d1 > 0) != (d2 > 0)) and d1 != 0 and d2 != 0 and ((d3 > 0) != (d4 > 0)) and d3 != 0 and d4 != 0:
        return True

    def on(a, b, c):
        return _cross(a, b, c) == 0 and min(a[0], b[0]) <= c[0] <= max(a[0], b[0]) \
            and min(a[1], b[1]) <= c[1] <= max(a[1], b[1])
    return on(r, s, p) or on(r, s, q) or on(p, q, r) or on(p, q, s)


def _bridge(ring, hole, points, others):
    """Splices hole (indices) into ring (indices) through the shortest
    bridge that crosses no edge."""
    edges = []
    for loop in [ring] + others + [hole]:
        for k in range(len(loop)):
            edges.append((points[loop[k]], points[loop[(k + 1) % len(loop)]]))
    best = None
    for hi, h in enumerate(hole):
        for ri, r in enumerate(ring):
            ph, pr = points[h], points[r]
            if ph == pr:
                continue
            if any(_segments_cross(ph, pr, a, b) for a, b in edges):
                continue
            # the bridge must leave the ring corner into the polygon's inside
            prev, nxt = points[ring[ri - 1]], points[ring[(ri + 1) % len(ring)]]
            if not _inside_corner(prev, pr, nxt, ph):
                continue
            d = (ph[0] - pr[0]) ** 2 + (ph[1] - pr[1]) ** 2
            if best is None or d < best[0]:
                best = (d, hi, ri)
    if best is None:
        raise ValueError("no bridge into hole")
    _, hi, ri = best
    spliced = hole[hi:] + hole[:hi] + [hole[hi]]
    return ring[:ri + 1] + spliced + ring[ri:]


def _inside_corner(prev, corner, nxt, p):
    """Is p inside the (counter-clockwise) polygon's angle at corner?"""
    if _cross(prev, corner, nxt) >= 0:    # convex corner
        return _cross(prev, corner, p) > 0 and _cross(corner, nxt, p) > 0
    return not (_cross(prev, corner, p) <= 0 and _cross(corner, nxt, p) <= 0)


def _ear_quality(a, b, c):
    def angle(o, p, q):
        v1 = (p[0] - o[0], p[1] - o[1])
        v2 = (q[0] - o[0], q[1] - o[1])
        n = math.hypot(*v1) * math.hypot(*v2)
        return math.acos(max(-1.0, min(1.0, (v1[0] * v2[0] + v1[1] * v2[1]) / n)))
    return min(angle(a, b, c), angle(b, c, a), angle(c, a, b))


def triangulate(loops):
    """loops: [outer, hole, ...] of (x, y) points. Returns index triples into
    the concatenation of the loops, each counter-clockwise in (x, y) with
    positive signed area."""
    points = [tuple(p) for loop in loops for p in loop]
    index_loops = []
    base = 0
    for k, loop in enumerate(loops):
        idx = list(range(base, base + len(loop)))
        base += len(loop)
        area = signed_area(loop)
        if (k == 0) != (area > 0):
            idx.reverse()
        index_loops.append(idx)
    ring = index_loops[0]
    holes = sorted(index_loops[1:], key=lambda h: -max(points[i][0] for i in h))
    for k, hole in enumerate(holes):
        ring = _bridge(ring, hole, points, holes[k + 1:])

    triangles = []
    while len(ring) > 3:
        best = None
        n = len(ring)
        for k in range(n):
            ia, ib, ic = ring[k - 1], ring[k], ring[(k + 1) % n]
            a, b, c = points[ia], points[ib], points[ic]
            if _cross(a, b, c) <= 0:
                continue
            blocked = False
            for j in ring:
                p = points[j]
                if p in (a, b, c):
                    continue
                if _cross(a, b, p) >= 0 and _cross(b, c, p) >= 0 and _cross(c, a, p) >= 0:
                    blocked = True
                    break
            if blocked:
                continue
            q = _ear_quality(a, b, c)
            if best is None or q > best[0]:
                best = (q, k)
        if best is None:
            raise ValueError("polygon has no ear")
        k = best[1]
        triangles.append((ring[k - 1], ring[k], ring[(k + 1) % n]))
        del ring[k]
    a, b, c = (points[i] for i in ring)
    if _cross(a, b, c) <= 0:
        raise ValueError("last triangle is degenerate")
    triangles.append(tuple(ring))
    return triangles
