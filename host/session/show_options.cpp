/*
 * The show's options as a table, with the checks that a single row cannot make. Each row's routine
 * writes into a ShowOptions and returns a refusal or an empty string. Pairs of options are checked
 * by show_options_conflict(), and times past the end by the late_ functions, which need the show's
 * length and so can run only once that is known.
 */
#include "host/session/show_options.h"

#include <algorithm>

#include "intro/show/show.h"

namespace {

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// Option::set. A flag's routine ignores the empty value it is given. --start and --scene write the
// same field, so the one taken later replaces the other, and the text is stored unread.
const Option<ShowOptions> SHOW_OPTIONS[] = {
    // Below one 20 ms tick of the song an order could pass unheard, and the
    // show would wait for it until the song wraps, for ever.
    {"order-ms", "MS", "play the silent timing-only song, orders MS ms long\n(20 to 60000), instead of a module",
     [](ShowOptions& o, std::string_view v) { return number(v, 20, 60'000, o.order_ms); }},
    // The show ends at its finale's order: a later one is never shown.
    {"start-order", "N", "show from order N on (0 to 37, the finale; default 0);\nit runs unseen and unheard up to it",
     [](ShowOptions& o, std::string_view v) { return number(v, 0, FINALE_ORDER, o.start_order); }},
    {"start", "TIME", "show from TIME on: seconds (95.5), m:ss.s (1:35.5)\nor a scene (title, formation, centre-piece,\n"
     "cluster, credits, finale); it runs unseen up to it",
     [](ShowOptions& o, std::string_view v) { return text(v, o.start); }, "t"},
    {"scene", "NAME", "as --start NAME", [](ShowOptions& o, std::string_view v) { return text(v, o.start); }},
    {"paused", nullptr, "begin paused (Space or K plays)", [](ShowOptions& o, std::string_view) { return flag(o.paused); }},
    {"module", "FILE", "module to play (MOD, S3M, XM, IT ...), over\nORROW.CFG's",
     [](ShowOptions& o, std::string_view v) { return text(v, o.module); }},
    {"mute", nullptr, "no sound, as /d:Silence (the module still drives\nthe show)",
     [](ShowOptions& o, std::string_view) { return flag(o.mute); }},
    {"volume", "N", "music volume 0 to 127, over ORROW.CFG's /v:",
     [](ShowOptions& o, std::string_view v) { return number(v, 0, 127, o.volume); }},
    {"verbose", nullptr, "say every setting the player took, and each order\nchange",
     [](ShowOptions& o, std::string_view) { return flag(o.verbose); }},
    {"no-player", nullptr, "start without the resident player (the intro then\nends with 19)",
     [](ShowOptions& o, std::string_view) { return flag(o.no_player); }},
    {"keys", "T:KEY,...",
     "press KEY at T ms and release it 80 ms later; KEY\nis esc, enter, space, prtsc, comma, period, a letter,\n"
     "a digit or a key name (F1, Left, Keypad 8 ...)",
     [](ShowOptions& o, std::string_view v) {
         // Emptied first so that a repeated --keys replaces the earlier script and does not add to
         // it.
         o.keys.clear();
         return parse_key_script(std::string(v), o.keys);
     }},
    {"screenshot", "T,...", "save the screen at these times (ms) as frame-T.png,\nor frame-T.txt in text mode",
     [](ShowOptions& o, std::string_view v) { return times(v, o.screenshots_ms); }},
};

// The range check uses FINALE_ORDER but the help spells out 37 as text, so a change of the
// constant stops the build until the help is changed too.
static_assert(FINALE_ORDER == 37, "the help names the finale's order");

}  // namespace

std::span<const Option<ShowOptions>> show_option_table() { return SHOW_OPTIONS; }

Refusal show_options_conflict(const ShowOptions& o) {
    // The timing-only song stands in for a module: a module named beside it would go unplayed.
    if (o.order_ms != 0 && !o.module.empty()) return "--order-ms and --module: give only one of them";
    // Zero and the empty string stand for "not given", so --start-order 0 beside --start is
    // accepted.
    if (!o.start.empty() && o.start_order != 0) return "--start and --start-order: give only one of them";
    return {};
}

std::string late_time_error(const char* option, const std::vector<std::uint64_t>& times_ms, std::uint64_t show_ms) {
    // The limit itself is still allowed: for a show of 200000 ms, 260000 passes and 260001 is
    // refused.
    const std::uint64_t last = show_ms + LATE_TIME_MARGIN_MS;
    // Finds the first late time in the order given, which need not be the latest one.
    const auto late = std::find_if(times_ms.begin(), times_ms.end(), [last](std::uint64_t t) { return t > last; });
    if (late == times_ms.end()) return {};
    return std::string(option) + ": " + std::to_string(*late) + " ms is after the show's end (" +
           std::to_string(show_ms) + " ms) and its " + std::to_string(LATE_TIME_MARGIN_MS / 1000) + " s margin";
}

// Only the moment of the press is checked, not the release that follows it.
std::string late_key_time_error(const ShowOptions& o, std::uint64_t show_ms) {
    std::vector<std::uint64_t> keys;
    for (const ScriptedKey& k : o.keys) keys.push_back(k.t_ms);
    return late_time_error("--keys", keys, show_ms);
}

// Screenshots are looked at only when the keys pass, so at most one refusal comes back.
std::string late_show_time_error(const ShowOptions& o, std::uint64_t show_ms) {
    std::string late = late_key_time_error(o, show_ms);
    return late.empty() ? late_time_error("--screenshot", o.screenshots_ms, show_ms) : late;
}
