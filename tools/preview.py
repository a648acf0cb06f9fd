#!/usr/bin/env python3
"""Pictures of the generated art for a person to look at: every model at
three angles (flat-shaded, painter's order, the engine's projection), the
palettes, the overlays, the light map and the emblem. Standard library only.

    python3 tools/preview.py OUT_DIR
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from tools.art import models, palettes, lettering, light_map, bump   # noqa: E402
from tools.art.mesh import face_normal                               # noqa: E402
from tools.art.png import write_png                                  # noqa: E402

VIEW_DISTANCE = 400


def rotate(p, ax, ay, az):
    x, y, z = p
    c, s = math.cos(az), math.sin(az)
    x, y = c * x + s * y, -s * x + c * y
    c, s = math.cos(ay), math.sin(ay)
    x, z = c * x + s * z, -s * x + c * z
    c, s = math.cos(ax), math.sin(ax)
    y, z = c * y + s * z, -s * y + c * z
    return (x, y, z)


def fill_triangle(img, pts, colour, w, h):
    pts = sorted(pts, key=lambda p: p[1])
    (x0, y0), (x1, y1), (x2, y2) = pts
    if y2 == y0:
        return
    for y in range(max(0, int(math.ceil(y0))), min(h, int(math.ceil(y2)))):
        xa = x0 + (x2 - x0) * (y - y0) / (y2 - y0)
        if y < y1:
            xb = x0 + (x1 - x0) * (y - y0) / (y1 - y0) if y1 != y0 else x1
        else:
            xb = x1 + (x2 - x1) * (y - y1) / (y2 - y1) if y2 != y1 else x1
        if xa > xb:
            xa, xb = xb, xa
        for x in range(max(0, int(math.ceil(xa))), min(w, int(math.ceil(xb)))):
            img[y][x] = colour


def render(mesh, angles, w=160, h=100, distance=VIEW_DISTANCE, cull=True, verts=None, scale=1.0):
    """Flat-shaded picture of one mesh, rotated like the engine (Z, then Y,
    then X), at depth 0, light from the upper left front."""
    img = [[(24, 28, 40)] * w for _ in range(h)]
    ax, ay, az = (math.radians(a * 360 / 2048) for a in angles)
    pts = [rotate(v, ax, ay, az) for v in (verts or mesh.verts)]
    proj = [(w / 2 + scale * p[0] * distance / (p[2] + distance), h / 2 + scale * p[1] * distance / (p[2] + distance))
            for p in pts]
    light = (-0.45, -0.6, -0.66)
    order = sorted(mesh.faces, key=lambda f: -sum(pts[i][2] for i in f[:3]))
    for f in order:
        a, b, c = (proj[i] for i in f[:3])
        area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        if cull and area >= 0:
            continue
        n = face_normal(pts, f)
        ln = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) or 1
        if not cull and n[2] > 0:
            n = (-n[0], -n[1], -n[2])
        shade = max(0.0, (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / ln)
        base = {0: (90, 140, 230), 128: (120, 230, 190), 192: (230, 200, 120)}.get(f[3], (200, 200, 200))
        col = tuple(int(c * (0.25 + 0.75 * shade)) for c in base)
        fill_triangle(img, [a, b, c], col, w, h)
    return img


def full_light_map():
    quarter = light_map.light_map_quarter()
    full = [[0] * 256 for _ in range(256)]
    for r in range(128):
        for c in range(129):
            full[r][c] = quarter[r][c]
        for k in range(127):
            full[r][255 - k] = full[r][k]
    for j in range(127):
        full[254 - j] = list(full[j])
    return full


def render_env(mesh, angles, palette, w=320, h=200, depth=0, verts=None, u_offset=0, background=None):
    """The light-mapped look: each corner's (u, v) from its rotated vertex
    normal, interpolated across the face, the light map ORed with the face's
    palette base."""
    lmap = full_light_map()
    pal = palettes.PALETTES[palette]
    img = background or [[(0, 0, 0)] * w for _ in range(h)]
    ax, ay, az = (math.radians(a * 360 / 2048) for a in angles)
    src = verts or mesh.verts
    normals = [[0.0, 0.0, 0.0] for _ in src]
    for f in mesh.faces:
        n = face_normal(mesh.verts, f)
        ln = math.sqrt(sum(c * c for c in n)) or 1
        for i in f[:3]:
            for k in range(3):
                normals[i][k] += n[k] / ln
    pts = [rotate(v, ax, ay, az) for v in src]
    proj = [(w / 2 + p[0] * VIEW_DISTANCE / (p[2] + depth + VIEW_DISTANCE),
             h / 2 + p[1] * VIEW_DISTANCE / (p[2] + depth + VIEW_DISTANCE)) for p in pts]
    uv = []
    for n in normals:
        ln = math.sqrt(sum(c * c for c in n)) or 1
        r = rotate([c / ln for c in n], ax, ay, az)
        t = [512 / math.pi * math.asin(max(-1.0, min(1.0, c))) for c in r[:2]]
        uv.append(((-t[0] / 2 + 128 + u_offset) % 256, (-t[1] / 2 + 128 + 240) % 256))
    order = sorted(mesh.faces, key=lambda f: -sum(pts[i][2] for i in f[:3]))
    for f in order:
        a, b, c = (proj[i] for i in f[:3])
        if (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) >= 0:
            continue
        corners = [(proj[i][0], proj[i][1], uv[i]) for i in f[:3]]
        _fill_mapped(img, corners, lmap, pal, f[3], w, h)
    return img


def _fill_mapped(img, corners, lmap, pal, base, w, h):
    (x0, y0, t0), (x1, y1, t1), (x2, y2, t2) = corners
    det = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
    if det == 0:
        return

    def unwrap(a, b):
        return b + 256 if b - a < -128 else b - 256 if b - a > 128 else b
    u0, v0 = t0
    u1, v1 = unwrap(u0, t1[0]), unwrap(v0, t1[1])
    u2, v2 = unwrap(u0, t2[0]), unwrap(v0, t2[1])
    ymin, ymax = max(0, int(min(y0, y1, y2))), min(h - 1, int(max(y0, y1, y2)) + 1)
    xmin, xmax = max(0, int(min(x0, x1, x2))), min(w - 1, int(max(x0, x1, x2)) + 1)
    for y in range(ymin, ymax + 1):
        for x in range(xmin, xmax + 1):
            px, py = x + 0.5, y + 0.5
            l1 = ((px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)) / det
            l2 = ((x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)) / det
            if l1 < 0 or l2 < 0 or l1 + l2 > 1:
                continue
            u = int(u0 + l1 * (u1 - u0) + l2 * (u2 - u0)) & 255
            v = int(v0 + l1 * (v1 - v0) + l2 * (v2 - v0)) & 255
            i = lmap[v][u] | base
            img[y][x] = (pal[3 * i] * 4, pal[3 * i + 1] * 4, pal[3 * i + 2] * 4)


def gradient_background(palette, w=320, h=200):
    pal = palettes.PALETTES[palette]
    rows = []
    for y in range(h):
        i = max(0, 15 - (y + 16) // 12)
        rows.append([(pal[3 * i] * 4, pal[3 * i + 1] * 4, pal[3 * i + 2] * 4)] * w)
    return rows


def env_sheet(path):
    """The light-mapped models as their scenes show them."""
    built = models.build_models()
    shots = []
    body = built[1]
    for weight, turn in ((0.0, 768), (0.5, 900), (1.0, 1100)):
        verts = [tuple(a + (b - a) * weight for a, b in zip(v, t)) for v, t in zip(body.verts, body.morph)]
        shots.append(render_env(body, (0, turn, 1024), "title", verts=verts,
                                background=gradient_background("title")))
    for turn in ((0, 0, 1024), (300, 300, 1024), (700, 500, 1024)):
        shots.append(render_env(built[9], turn, "cool", depth=100, u_offset=192))
    for turn in ((0, 80, 1024), (0, 500, 1024), (200, 1024, 1024)):
        img = gradient_background("title")
        for number, az in ((2, 1024), (3, 200), (3, 712)):
            img = render_env(built[number], (turn[0], turn[1], az), "title", background=img)
        shots.append(img)
    sheet = [[(0, 0, 0)] * 960 for _ in range(600)]
    for k, img in enumerate(shots):
        paste(sheet, img, (k % 3) * 320, (k // 3) * 200)
    write_png(path, 960, 600, sheet)


def paste(sheet, img, x0, y0):
    for y, row in enumerate(img):
        sheet[y0 + y][x0:x0 + len(row)] = row


def model_sheet(path):
    built = models.build_models()
    views = [(0, 0, 0), (300, 420, 0), (-250, 1100, 200)]
    w, h = 160, 120
    sheet = [[(0, 0, 0)] * (w * 6) for _ in range(h * 8)]
    for k, number in enumerate(sorted(built)):
        mesh = built[number]
        extent = max(max(abs(c) for c in v) for v in mesh.verts)
        if number == 10:
            extent = 40
        scale = 0.8 * (h / 2) / extent if number != 10 else 1.0
        cull = number not in (11, 12, 13, 16)
        for j, view in enumerate(views):
            verts = mesh.verts
            if number == 10:
                verts = [(x, y, z - 200) for x, y, z in mesh.verts]
            img = render(mesh, view, w, h, scale=scale, cull=cull, verts=verts)
            paste(sheet, img, (k % 2) * 3 * w + j * w, (k // 2) * h)
    write_png(path, len(sheet[0]), len(sheet), sheet)


def morph_sheet(path):
    built = models.build_models()
    w, h = 200, 150
    sheet = [[(0, 0, 0)] * (w * 4) for _ in range(h * 2)]
    for row, number in enumerate((1, 6)):
        mesh = built[number]
        extent = max(max(abs(c) for c in v) for v in mesh.morph + mesh.verts)
        for j, wgt in enumerate((0, 0.5, 1.0, 1.0)):
            verts = [tuple(a + (b - a) * wgt for a, b in zip(v, t)) for v, t in zip(mesh.verts, mesh.morph)]
            view = (0, 0, 1024) if number == 1 else (0, 1536, 0)
            if j == 3:
                view = (200, 300, 1024) if number == 1 else (300, 1700, 0)
            img = render(mesh, view, w, h, verts=verts, scale=0.8 * (h / 2) / extent)
            paste(sheet, img, j * w, row * h)
    write_png(path, len(sheet[0]), len(sheet), sheet)


def palette_sheet(path):
    """Each palette as a strip of its 256 entries, three pixels each."""
    out = []
    for name in ("title", "cool", "warm"):
        pal = palettes.PALETTES[name]
        for _ in range(24):
            out.append([(pal[3 * i] * 4, pal[3 * i + 1] * 4, pal[3 * i + 2] * 4) for i in range(256) for _ in range(3)])
        out.append([(0, 0, 0)] * 768)
    write_png(path, 768, len(out), out)


def overlay_sheet(path):
    out = []
    for name, (bitmap, width, rows) in lettering.overlays().items():
        for y in range(rows):
            line = []
            for x in range(width):
                v = bitmap[y * width + x]
                line.extend([(255, 255, 255) if v else (10, 30, 70)] * 3)
            line += [(0, 0, 0)] * (3 * (210 - width))
            for _ in range(3):
                out.append(line)
        for _ in range(6):
            out.append([(0, 0, 0)] * (3 * 210))
    write_png(path, 3 * 210, len(out), out)


def map_sheet(path):
    full = full_light_map()
    emb = bump.bump_texture()
    out = []
    for r in range(256):
        line = [(v * 4, v * 4, v * 4) for v in full[r]]
        if r < 128:
            e = emb[(r // 2) * 128:(r // 2) * 128 + 64]
            for c in range(128):
                val = e[c // 2]
                dx = ((val + 128) & 255) - 128
                dy = (val - dx) >> 8
                line.append((128 + 2 * dx, 128 + 2 * dy, 128))
        else:
            # the emblem lit from the upper left, as the bump filler would
            e = emb[((r - 128) // 2) * 128:((r - 128) // 2) * 128 + 64]
            for c in range(128):
                val = e[c // 2]
                o = (0x6A70 + val) & 0xFFFF
                v = full[o >> 8][o & 255]
                line.append((v * 4, v * 4, v * 3))
        out.append(line)
    write_png(path, 384, 256, out)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "preview"
    os.makedirs(out, exist_ok=True)
    model_sheet(os.path.join(out, "models.png"))
    morph_sheet(os.path.join(out, "morphs.png"))
    palette_sheet(os.path.join(out, "palettes.png"))
    overlay_sheet(os.path.join(out, "overlays.png"))
    map_sheet(os.path.join(out, "maps.png"))
    env_sheet(os.path.join(out, "lit.png"))


if __name__ == "__main__":
    main()
