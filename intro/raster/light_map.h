// The light map, a 256 × 256 table of intensities 0–62 (row-major, so a
// 16-bit offset with the row in its high byte addresses it and wraps within
// it), and its completion at start-up.
#pragma once
#include <array>
#include <cstdint>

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
