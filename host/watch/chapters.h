// The show's six scenes as chapters, each from the start of its first order
// as the song times it (a module with other order lengths has its own), the
// show's whole length, and the starting points a person names.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "host/player/song.h"

struct Chapter {
    const char* name;
    unsigned first_order;
    std::uint64_t start_ms = 0;  // show time: ms from the start of order 0
};

constexpr std::size_t CHAPTER_COUNT = 6;
using Chapters = std::array<Chapter, CHAPTER_COUNT>;

struct ShowPlan {
    Chapters chapters;
    std::uint64_t duration_ms = 0;  // to the end of the finale's fade
};

// The song's order start times; an order it never reaches starts where the
// show's own orders would.
ShowPlan plan_show(const SongSource& song);
// The chapter that show time ms lies in.
const Chapter& chapter_at(const ShowPlan& plan, std::uint64_t ms);

// A starting point: seconds ("95", "95.5"), minutes and seconds ("1:35",
// "1:35.5") or a scene's name. Returns an error message, empty when it parsed.
std::string parse_show_time(const std::string& text, const ShowPlan& plan, std::uint64_t& ms);
