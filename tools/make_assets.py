#!/usr/bin/env python3
"""Writes the intro's art into intro/assets/ as C++ sources, from the
generators in tools/art/. With --check, writes nothing and exits 1 when a
committed file differs from what the generators produce.

    python3 tools/make_assets.py [--check]
"""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, ROOT)

from tools.art import bump, cpp, end_screen, lettering, light_map, models, monogram, palettes  # noqa: E402

ASSETS = os.path.join("intro", "assets")
INCLUDES = ["intro/assets/assets.h"]


def model_data_cpp():
    data = models.pack_model_data(models.build_models())
    sections = {}
    for number, (vt, nv, ft, nf, mt) in models.LAYOUT.items():
        sections[vt] = "model %d: %d vertices (x, z, y, normal x, z, y)" % (number, nv)
        sections[ft] = "model %d: %d faces (corners a, b, c, colour, normal x, y, z, uv a, b, c)" % (number, nf)
        if mt is not None:
            sections[mt] = "model %d: morph target, %d records (x, z, y)" % (number, nv)
    body = cpp.array("alignas(16) std::uint8_t model_data[MODEL_DATA_BYTES]", list(data), 16, "0x{:02X}",
                     sections)
    return cpp.source_file("tools/art/models.py", INCLUDES, body)


def model_layout_h():
    lines = [cpp.HEADER.format(source="tools/art/models.py").rstrip("\n"),
             "// Where the sixteen models' tables lie in model_data: byte offsets of the",
             "// vertex, face and morph-target tables (0: none) and their record counts.",
             "#pragma once",
             "#include <array>",
             "#include <cstddef>",
             "#include <cstdint>",
             "",
             "constexpr std::size_t MODEL_DATA_BYTES = %s;" % cpp.grouped(models.MODEL_DATA_BYTES),
             "constexpr int MODEL_COUNT = %d;" % len(models.LAYOUT),
             "",
             "struct ModelLayout {",
             "    std::uint16_t vertices;",
             "    std::uint16_t faces;",
             "    std::uint16_t vertex_count;",
             "    std::uint16_t face_count;",
             "    std::uint16_t morph_target;",
             "};",
             "",
             "// The models by name (model(MODEL_LANTERN) is model 9).",
             ] + ["constexpr int MODEL_%s = %d;" % (models.NAMES[n], n) for n in sorted(models.NAMES)] + [
             "",
             "// Model n at n - 1.",
             "constexpr std::array<ModelLayout, MODEL_COUNT> model_layout{{"]
    for number in sorted(models.LAYOUT):
        vt, nv, ft, nf, mt = models.LAYOUT[number]
        fields = ", ".join(cpp.grouped(v) for v in (vt, ft, nv, nf, mt or 0))
        lines.append("    {%s},  // model %d, MODEL_%s" % (fields, number, models.NAMES[number]))
    lines.append("}};")
    return "\n".join(lines) + "\n"


def light_map_cpp():
    rows = light_map.light_map_quarter()
    lines = ["const std::uint8_t light_map_quarter[LIGHT_MAP_QUARTER_ROWS][LIGHT_MAP_QUARTER_COLUMNS] = {"]
    for r, row in enumerate(rows):
        lines.append("    {  // row %d" % r)
        lines.extend(cpp.number_lines(row, 16, indent="        "))
        lines.append("    },")
    lines.append("};")
    return cpp.source_file("tools/art/light_map.py", INCLUDES, "\n".join(lines) + "\n")


def bump_texture_cpp():
    table = bump.bump_texture()
    sections = {r * bump.COLUMNS: "row %d" % r for r in range(bump.ROWS)}
    body = cpp.array("const std::int16_t bump_texture_data[BUMP_ROWS * BUMP_COLUMNS]", table, 16, "{}",
                     sections)
    return cpp.source_file("tools/art/bump.py", INCLUDES, body)


def palettes_cpp():
    body = ""
    for name in ("title", "cool", "warm"):
        sections = {64 * 3 * k: "ramp %d, entries %d-%d (red, green, blue)" % (k, 64 * k, 64 * k + 63)
                    for k in range(4)}
        body += cpp.array("const std::uint8_t palette_%s_data[768]" % name, palettes.PALETTES[name], 24,
                          "{}", sections) + "\n"
    return cpp.source_file("tools/art/palettes.py", INCLUDES, body.rstrip("\n") + "\n")


def overlays_cpp():
    body = ""
    sizes = {"title_lettering_1": "TITLE_WIDTH * 28", "title_lettering_2": "TITLE_WIDTH * 25",
             "title_lettering_3": "TITLE_WIDTH * 28", "word_strip": "WORD_STRIP_WIDTH * WORD_STRIP_ROWS"}
    for name, (bitmap, width, rows) in lettering.overlays().items():
        per_line = 34 if width == 204 else 38
        lines = ["const std::uint8_t %s[%s] = {" % (name, sizes[name])]
        for y in range(rows):
            row = bitmap[y * width:(y + 1) * width]
            lines.append("    // " + "".join("#" if v else "." for v in row))
            lines.extend(cpp.number_lines(row, per_line))
        lines.append("};")
        body += "\n".join(lines) + "\n\n"
    return cpp.source_file("tools/art/lettering.py", INCLUDES, body.rstrip("\n") + "\n")


def end_screen_cpp():
    data = end_screen.end_screen_bytes()
    lines = ["const char end_screen_text[END_SCREEN_LINES * (END_SCREEN_WIDTH + 2) + 1] = {"]
    width = end_screen.INNER + 4 + 2
    for n, text in enumerate(end_screen.lines()):
        lines.append("    // " + ("  " + text).rstrip())
        chunk = data[n * width:(n + 1) * width]
        chars = [_char(b) for b in chunk]
        for k in range(0, len(chars), 19):
            lines.append("    " + ", ".join(chars[k:k + 19]) + ",")
    lines.append("    '$',")
    lines.append("};")
    return cpp.source_file("tools/art/end_screen.py", INCLUDES, "\n".join(lines) + "\n")


def _char(b):
    if b == 0x27 or b == 0x5C:
        return "'\\%s'" % chr(b)
    if 32 <= b < 127:
        return "'%s'" % chr(b)
    return "'\\x%02X'" % b


def finale_cpp():
    lines = ["const std::int16_t finale_positions[16][3] = {"]
    for x, y, z in monogram.finale_positions():
        lines.append("    {%d, %d, %d}," % (x, y, z))
    lines.append("};")
    return cpp.source_file("tools/art/monogram.py", INCLUDES, "\n".join(lines) + "\n")


def generated():
    return {
        "model_layout.h": model_layout_h(),
        "model_data.cpp": model_data_cpp(),
        "light_map_quarter.cpp": light_map_cpp(),
        "bump_texture_data.cpp": bump_texture_cpp(),
        "palettes.cpp": palettes_cpp(),
        "overlays.cpp": overlays_cpp(),
        "end_screen.cpp": end_screen_cpp(),
        "finale_monogram.cpp": finale_cpp(),
    }


def main(argv):
    check = "--check" in argv[1:]
    stale = []
    for name, text in generated().items():
        path = os.path.join(ROOT, ASSETS, name)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        if check:
            stale.append(name)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print("wrote", os.path.join(ASSETS, name))
    if stale:
        print("out of date with the generators: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
