// The bump texture: per texel a displacement dy × 256 + dx of the light
// position, which picks the light-map entry a bump-mapped pixel shows.
#pragma once
#include <array>
#include <cstdint>

// The 64 × 128 emblem, padded with zero rows to 256 so that the full high
// byte of v indexes it directly: rows 64–255 displace by 0. Entry (column c,
// row r) is element r × 128 + c.
constexpr int BUMP_TABLE_COLUMNS = 128;
constexpr int BUMP_TABLE_ROWS = 256;
constexpr int BUMP_EMBLEM_ROWS = 64;
using BumpTexture = std::array<std::int16_t, BUMP_TABLE_COLUMNS * BUMP_TABLE_ROWS>;
alignas(64) extern BumpTexture bump_texture;

// Lays the stored emblem into rows 0–63 (build_light_map calls it).
void build_bump_texture();
