/*
 * Turns the song's order times into the show's timeline, and a person's text into a point on it.
 * plan_show() fills the start times once; chapter_at() and parse_show_time() then only read that
 * plan, so it has to come first.
 */
#include "host/watch/chapters.h"

#include "intro/scenes/score.h"

namespace {

// Kept in rising order: chapter_at() takes the last start that is not later than its time, and the
// back entry sets the show's length.
constexpr Chapters SCENES{{
    {"title", 0},
    {"formation", 5},
    {"centre-piece", 16},
    {"cluster", 24},
    {"credits", 30},
    {"finale", FINALE_ORDER},
}};

std::uint64_t start_of(const SongSource& song, unsigned order) {
    return song.order_start_ms(order).value_or(std::uint64_t{order} * SHOW_ORDER_MS);
}

// Decimal digits with at most one point and three places after it, as ms.
bool parse_seconds(const std::string& text, std::uint64_t& ms) {
    // Twelve characters keep the sums far inside 64 bits, even after the minutes are multiplied by
    // 60.
    if (text.empty() || text.size() > 12) return false;
    std::uint64_t whole = 0, part = 0, scale = 1000;
    bool point = false, digits = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        digits = true;
        if (!point) {
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        } else {
            if (scale == 1) return false;
            // In "95.5" the scale falls from 1000 to 100, so the 5 adds 500 and the result is
            // 95500; a fourth place finds scale at 1 and is refused.
            scale /= 10;
            part += static_cast<std::uint64_t>(c - '0') * scale;
        }
    }
    // A lone "." gets through the loop without a digit.
    if (!digits) return false;
    ms = whole * 1000 + part;
    return true;
}

}  // namespace

ShowPlan plan_show(const SongSource& song) {
    ShowPlan plan{SCENES, 0};
    for (Chapter& c : plan.chapters) c.start_ms = start_of(song, c.first_order);
    plan.duration_ms = plan.chapters.back().start_ms + FINALE_MS;
    return plan;
}

// A time before the first start still gives the first chapter, so there is always one to return.
const Chapter& chapter_at(const ShowPlan& plan, std::uint64_t ms) {
    const Chapter* at = &plan.chapters.front();
    for (const Chapter& c : plan.chapters) {
        if (c.start_ms <= ms) at = &c;
    }
    return *at;
}

std::string parse_show_time(const std::string& text, const ShowPlan& plan, std::uint64_t& ms) {
    for (const Chapter& c : plan.chapters) {
        if (text == c.name) {
            ms = c.start_ms;
            return {};
        }
    }
    const std::size_t colon = text.find(':');
    std::uint64_t minutes = 0, seconds = 0;
    bool ok = false;
    if (colon == std::string::npos) {
        ok = parse_seconds(text, ms);
    } else {
        const std::string m = text.substr(0, colon), s = text.substr(colon + 1);
        // The seconds need two characters and a first digit up to 5, so "1:5" and "1:75" are
        // refused.
        ok = m.find('.') == std::string::npos && parse_seconds(m, minutes) && s.size() >= 2 && s[0] >= '0' &&
             s[0] <= '5' && parse_seconds(s, seconds);
        // Both parts are in thousandths: "1:35.5" gives 1000 * 60 + 35500 = 95500 ms.
        ms = minutes * 60 + seconds;
    }
    if (!ok) {
        std::string names;
        for (const Chapter& c : plan.chapters) names += std::string(names.empty() ? "" : ", ") + c.name;
        return "'" + text + "' is not a time (seconds, or m:ss.s) or a scene (" + names + ")";
    }
    if (ms >= plan.duration_ms) {
        return "'" + text + "' is past the show's end, at " + std::to_string(plan.duration_ms / 1000) + "." +
               std::to_string(plan.duration_ms / 100 % 10) + " s";
    }
    return {};
}
