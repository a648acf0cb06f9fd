/*
 * Runs the show from start-up through the main loop to the end screen.
 */
#include "intro/show/show.h"

#include "intro/core/lifecycle.h"
#include "intro/display/present.h"
#include "intro/scenes/scenes.h"

void intro_main() {
    start_up();
    clear_back_buffer();
    main_loop(part_table);
    end_show();
}
