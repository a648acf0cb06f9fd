#include "intro/assets/assets.h"
#include "intro/core/lifecycle.h"
#include "intro/core/texts.h"
#include "intro/core/timeline.h"
#include "intro/core/timer.h"
#include "intro/crash/crash.h"
#include "intro/display/present.h"
#include "intro/engine/models.h"
#include "intro/player/player.h"
#include "intro/raster/light_map.h"
#include "platform/dos_calls.h"
#include "platform/exit_codes.h"
#include "platform/pc.h"
#include "platform/ports.h"

namespace {

constexpr std::uint8_t YELLOW_ON_BLACK = 0x0E;

}  // namespace

// Blank the whole text screen in yellow on black and home the cursor; DOS
// output keeps the cells' attribute, so everything until the mode switch
// shows yellow.
void clear_text_screen() {
    pc::Regs r;
    r.set_ah(0x06);
    r.set_al(0);
    r.set_bh(YELLOW_ON_BLACK);
    r.set_cx(0x0000);  // row 0, column 0
    r.set_dx(0x184F);  // row 24, column 79
    pc::intr(0x10, r);
    pc::Regs c;
    c.set_ah(0x02);
    c.set_bh(0);
    c.set_dx(0x0000);
    pc::intr(0x10, c);
}

void player_start_up() {
    if (!player_find()) {
        dos::print_string(player_missing_text);
        restore_fault_vectors();
        dos::exit_program(EXIT_NO_PLAYER);
    }
    player_control(PLAYER_OP_START);
    timer_install();
    player_warm_up();
}

void start_up() {
    clear_text_screen();
    dos::print_string(banner_text);
    crash_state.crash_exit_hook = shut_down;
    install_fault_handlers();
    dos::print_string(progress_text);
    init_models();
    build_light_map();
    player_start_up();
    set_video_mode(0x13);
}

void main_loop(const PartTable& table) {
    // The port holds the last code the keyboard sent; Escape counts only if
    // its make code is still there after the frame step.
    do {
        frame_step(table);
    } while (pc::in8(pc::KEYBOARD_DATA_PORT) != pc::SCAN_ESCAPE);
}

void shut_down() {
    // A report's terminate may come before the timer service was installed:
    // its previous handler was never read.
    if (timer_state.installed) timer_remove();
    restore_fault_vectors();
    set_video_mode(0x03);
}

void end_show() {
    shut_down();
    dos::print_string(end_screen_text);
    dos::exit_program(EXIT_OK);
}
