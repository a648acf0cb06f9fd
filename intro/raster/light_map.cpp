// The light map's table and its mirroring; the stored quarter is laid in by
// build_light_map.
#include <algorithm>

#include "intro/raster/light_map.h"

alignas(64) LightMap light_map{};

void mirror_light_map() {
    const auto entry = [](int column, int row) -> std::uint8_t& {
        return light_map[static_cast<std::size_t>(row * LIGHT_MAP_SIDE + column)];
    };
    for (int row = 0; row < 128; ++row)
        for (int k = 0; k < 127; ++k) entry(255 - k, row) = entry(k, row);
    for (int j = 0; j < 127; ++j) {
        const auto source = light_map.begin() + j * LIGHT_MAP_SIDE;
        std::copy(source, source + LIGHT_MAP_SIDE,
                  light_map.begin() + (254 - j) * LIGHT_MAP_SIDE);
    }
}
