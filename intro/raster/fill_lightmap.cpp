/*
 * Draws light-mapped triangles with the span form chosen at compile time.
 */
#include "intro/raster/lightmap_span.h"

void fill_lightmap_triangle(TriangleBlock& block) {
    fill_lightmap_triangle_as<LIGHTMAP_SPAN_FORM>(block);
}
