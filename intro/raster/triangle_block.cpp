/*
 * Holds the one zero-initialised triangle block that the fillers work on.
 */
#include "intro/raster/triangle_block.h"

TriangleBlock triangle_block{};
