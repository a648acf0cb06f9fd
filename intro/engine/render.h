// The engine's entry for the scenes: transform a list of instances, build and
// sort its visible faces, and draw them farthest first into back_buffer.
// Here lives the lighting model: every shade and every light-map coordinate
// comes from the direction of a rotated normal.
#pragma once
#include "intro/engine/transform.h"
#include "intro/raster/triangle_block.h"

enum class FaceFiller { none, flat, light_mapped, bump };

// count ≥ 1 consecutive instances; masks their angles as a side effect.
void render_objects(ObjectInstance* first, int count);
// The one static triangle block, rewritten for every face.
extern TriangleBlock triangle_block;

// Fills the triangle block for each sorted visible face and calls its filler.
void draw_visible_faces();
// One face's corners, colour, (u, v) and light position in the block, by its
// drawing mode; says which filler draws it.
FaceFiller load_triangle_block(const FrameFace& face, TriangleBlock& block);
void fill_triangle_with(FaceFiller filler, TriangleBlock& block);
