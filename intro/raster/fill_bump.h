// The bump filler. A pixel's texture coordinates pick a displacement from
// the bump texture; the face's light position shifted by it picks the
// light-map entry the pixel shows.
#pragma once
#include "intro/raster/bump_texture.h"
#include "intro/raster/triangle_block.h"

void fill_bump_triangle(TriangleBlock& block);
