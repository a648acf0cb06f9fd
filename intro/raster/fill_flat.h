// The flat and tint filler: one colour for the whole triangle. Paint
// overwrites each pixel with colour_byte + 3; tint ORs the high four bits of
// colour_byte into what each pixel holds.
#pragma once
#include "intro/raster/triangle_block.h"

void fill_flat_triangle(TriangleBlock& block);
