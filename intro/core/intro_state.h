// The intro's state records back at their start values, as the program's
// static areas are when it starts: what a test or benchmark of the intro's
// routines calls before it poses its case. A record added to the intro is
// reset here too.
#pragma once

void reset_intro_state();
