// The enter and frame routines of the six scenes, and part_table, which
// names them by the player's order.
#pragma once
#include "intro/core/timeline.h"

extern const PartTable part_table;

void enter_title();
void frame_title_posterized();
void frame_title_reveal();
void frame_title_leave();
void enter_formation();
void frame_formation();
void enter_ripple();
void frame_ripple();
void enter_cluster();
void frame_cluster();
void enter_credits();
void frame_credits();
void enter_finale();
void frame_finale();
