// The light map, a 256 × 256 table of intensities 0–62 (row-major, so a
// 16-bit offset with the row in its high byte addresses it and wraps within
// it), its completion at start-up, and the filler that maps it onto faces.
#pragma once
#include <array>
#include <cstdint>

#include "intro/raster/triangle_block.h"

constexpr int LIGHT_MAP_SIDE = 256;
using LightMap = std::array<std::uint8_t, LIGHT_MAP_SIDE * LIGHT_MAP_SIDE>;
alignas(64) extern LightMap light_map;

// Start-up: lays the stored quarter (rows 0–127, columns 0–128) into
// light_map, mirrors it, and lays the bump emblem into bump_texture; must
// run before the first mapped face is drawn.
void build_light_map();

// The mirroring step alone: columns 129–255 of rows 0–127 from columns
// 126–0, then rows 128–254 from rows 126–0. Row 127 and row 255 are left.
void mirror_light_map();

// Each pixel the light-map entry at the high bytes of (v, u), ORed with
// colour_byte.
void fill_lightmap_triangle(TriangleBlock& block);
