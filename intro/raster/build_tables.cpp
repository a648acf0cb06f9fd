// Start-up completion of the mapped fillers' tables from the stored art.
#include <algorithm>

#include "intro/assets/assets.h"
#include "intro/raster/fill_bump.h"
#include "intro/raster/light_map.h"

// The emblem is copied as one flat run, so its rows line up only if the column counts agree.
static_assert(BUMP_COLUMNS == BUMP_TABLE_COLUMNS && BUMP_ROWS == BUMP_EMBLEM_ROWS);

void build_bump_texture() {
    std::copy(std::begin(bump_texture_data), std::end(bump_texture_data), bump_texture.begin());
}

void build_light_map() {
    for (int row = 0; row < LIGHT_MAP_QUARTER_ROWS; ++row)
        std::copy(std::begin(light_map_quarter[row]), std::end(light_map_quarter[row]),
                  light_map.begin() + row * LIGHT_MAP_SIDE);
    // Needs the quarter in place: it fills the remaining columns first, then copies whole rows
    // down.
    mirror_light_map();
    build_bump_texture();
}
