// The intro's art as initialised data, made by the generators in tools/ and
// committed. Formats are fixed by the routines that read them; see each
// consumer for the meaning of the bytes.
#pragma once
#include <array>
#include <cstdint>

#include "intro/assets/model_layout.h"

// The sixteen models' vertex, face and morph-target tables in one block.
// Mutable: start-up fills in the normals and the ripples rewrite positions.
alignas(16) extern std::uint8_t model_data[MODEL_DATA_BYTES];

// Rows 0–127 × columns 0–128 of the 256 × 256 light map.
constexpr int LIGHT_MAP_QUARTER_ROWS = 128;
constexpr int LIGHT_MAP_QUARTER_COLUMNS = 129;
extern const std::uint8_t light_map_quarter[LIGHT_MAP_QUARTER_ROWS][LIGHT_MAP_QUARTER_COLUMNS];

// 64 rows × 128 columns of light-map displacements dy × 256 + dx.
constexpr int BUMP_ROWS = 64;
constexpr int BUMP_COLUMNS = 128;
extern const std::int16_t bump_texture_data[BUMP_ROWS * BUMP_COLUMNS];

// 256 × (red, green, blue), 6-bit components.
extern const std::uint8_t palette_title_data[768];
extern const std::uint8_t palette_cool_data[768];
extern const std::uint8_t palette_warm_data[768];

// Overlay bitmaps: bytes 0 and 255 only, row-major.
constexpr int TITLE_WIDTH = 204;
extern const std::uint8_t title_lettering_1[TITLE_WIDTH * 28];
extern const std::uint8_t title_lettering_2[TITLE_WIDTH * 25];
extern const std::uint8_t title_lettering_3[TITLE_WIDTH * 28];
constexpr int WORD_STRIP_WIDTH = 190;
constexpr int WORD_STRIP_ROWS = 18;
extern const std::uint8_t word_strip[WORD_STRIP_WIDTH * WORD_STRIP_ROWS];

// The finale's sixteen cube positions (x, y, z): a two-letter monogram.
extern const std::int16_t finale_positions[16][3];

// The end screen: 20 lines of 74 code page 437 characters, each followed by
// 0Ah 0Dh, the whole ended by '$'.
constexpr int END_SCREEN_LINES = 20;
constexpr int END_SCREEN_WIDTH = 74;
extern const char end_screen_text[END_SCREEN_LINES * (END_SCREEN_WIDTH + 2) + 1];
