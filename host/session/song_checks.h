// What the song must offer the show before it starts: the orders the show
// runs through, up to the finale's order where it ends, and the one it is to
// be shown from.
#pragma once
#include <cstdint>
#include <string>

#include "host/player/player_setup.h"
#include "host/player/song.h"

// -1 to go on, or the exit code with its message printed: 1 for a module
// with no orders to play, 2 for a --start-order the show never reaches.
int check_song_and_start(unsigned start_order, const PlayerSetup& music);

// The module's path, for messages.
std::string song_name(const PlayerSetup& music);

// Watches the orders heard: a song that loops back before the finale's
// order would run the show for ever (a short test module ends by a key first).
class SongEnd {
public:
    // True when order is heard after a later one, before the finale.
    bool loops_back(std::uint8_t order);
    // The order it looped back after.
    unsigned after() const { return previous_; }

private:
    std::uint8_t last_ = 0;
    std::uint8_t previous_ = 0;
};

// How long the shown part of the show lasts in song time: from the first
// order shown to the finale, then the finale's own run and closing fade.
std::uint64_t expected_show_ns(unsigned start_order, const SongSource& song);
