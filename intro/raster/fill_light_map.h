// The light-map filler: each pixel the light-map entry at the high bytes of
// (v, u), ORed with colour_byte.
#pragma once
#include "intro/raster/light_map.h"
#include "intro/raster/triangle_block.h"

void fill_light_map_triangle(TriangleBlock& block);
