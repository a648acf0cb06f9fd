// The viewer's display drawn by a front-end over its copy of the picture,
// never into video memory (screenshots and recordings stay the machine's):
// a band with the time, the total, the scene and paused or the speed at the
// bottom, and the help's keys in a box above it.
#pragma once
#include <cstdint>
#include <string>

#include "host/screen/show_controls.h"

// What the display shows now ("" when nothing): a front-end draws again
// when it changes.
std::string display_key(const ShowStatus& status);
// Over an XRGB picture of width × height: glyphs of 8 × 16 from 400 rows on,
// else 8 × 8 (each row of them two rows of the text mode's glyphs).
void draw_show_display(std::uint32_t* xrgb, int width, int height, const ShowStatus& status);
