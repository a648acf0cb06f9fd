/*
 * Vets a song before the show and works out from its order times how long the shown part lasts;
 * SongEnd compares each order with the one before to notice a loop.
 */
#include "host/session/song_checks.h"

#include <algorithm>

#include "host/files/say.h"
#include "intro/show/show.h"
#include "platform/clock.h"
#include "platform/exit_codes.h"


int check_song_and_start(unsigned start_order, const PlayerSetup& music) {
    const SongSource& song = *music.song;
    if (song.orders() == 0 || !song.order_start_ms(0)) {
        say("cannot play the module %s: it has no orders to play\n", song_name(music).c_str());
        return EXIT_FAILED;
    }
    if (start_order > FINALE_ORDER) {
        say("--start-order %u: the show ends at order %u, its finale (0 to %u)\n", start_order,
            unsigned{FINALE_ORDER}, unsigned{FINALE_ORDER});
        return EXIT_USAGE;
    }
    if (!song.order_start_ms(start_order)) {
        say("--start-order %u: the song never reaches that order\n", start_order);
        return EXIT_USAGE;
    }
    return -1;
}

std::string song_name(const PlayerSetup& music) {
    return music.module ? music.module->path() : std::string("the timing-only song");
}

bool SongEnd::loops_back(std::uint8_t order) {
    const bool back = order < last_ && last_ < FINALE_ORDER;
    // Overwritten on every call, so after() must be read before the next one: order 5 then 2, with
    // the finale beyond 5, returns true and leaves 5 here.
    previous_ = last_;
    last_ = order;
    return back;
}

std::uint64_t expected_show_ns(unsigned start_order, const SongSource& song) {
    const std::uint64_t finale = song.order_start_ms(FINALE_ORDER).value_or(FINALE_ORDER * SHOW_ORDER_MS);
    // Capped at the finale so that the unsigned subtraction below cannot wrap; an order without a
    // start time counts from 0.
    const std::uint64_t first = std::min(song.order_start_ms(start_order).value_or(0), finale);
    return (finale - first + FINALE_MS) * pc::NS_PER_MS;
}
