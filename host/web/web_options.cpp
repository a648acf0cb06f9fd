/*
 * Fills one WebOptions from two sources, the command line and then the page's query, using the
 * same option rows for both. The query is read second, so its settings come after those of the
 * command line. Conflicts and the default module are settled last, when both have been read.
 */
#include "host/web/web_options.h"

#include <vector>

#include "platform/exit_codes.h"

namespace {

constexpr const char* PROGRAM = "velkorin";
constexpr const char* VERSION = "velkorin 1.31b (web)\n";
constexpr const char* USAGE_HEAD =
    "Usage: velkorin_node [OPTION]...\n"
    "The Orrowind intro on an emulated PC, built for the web: in the page, or\n"
    "under node unpaced, for checks. Times count from the first order shown.\n"
    "\n"
    "Options:\n";
constexpr const char* USAGE_TAIL =
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n";

// What the web's own options write to: the caller's options, and the query's text, which is needed
// only while parsing.
struct WebOwn {
    WebOptions& options;
    std::string query;
};

constexpr Choice<bool> ASPECTS[] = {{"4:3", false}, {"square", true}};

const Option<WebOwn> WEB_OPTIONS[] = {
    {"page", nullptr, "hand the refreshes to the page",
     [](WebOwn& w, std::string_view) { return flag(w.options.page); }},
    {"query", "Q", "the page's query: each parameter read as an option",
     [](WebOwn& w, std::string_view v) { return text(v, w.query); }},
    {"aspect", "SHAPE", "the page's pixel shape: 4:3 or square",
     [](WebOwn&, std::string_view v) {
         // The shape is matched against the table and then dropped: nothing in WebOptions keeps
         // it.
         bool square = false;
         return one_of(v, ASPECTS, square);
     }},
    {"sound-out", "FILE", "under node: write the samples, raw s16",
     [](WebOwn& w, std::string_view v) { return text(v, w.options.sound_out); }},
};

}  // namespace

int parse_web_options(int argc, const char* const argv[], WebOptions& o, std::FILE* out, std::FILE* err) {
    WebOwn own{o, {}};
    std::vector<OptionRow> rows;
    add_option_rows(rows, show_option_table(), o);
    add_option_rows(rows, std::span<const Option<WebOwn>>(WEB_OPTIONS), own);
    const CommandLine line{PROGRAM, USAGE_HEAD + options_help(rows) + USAGE_TAIL, VERSION};
    std::vector<std::string> given;
    if (const int code = parse_command_line(argc, argv, rows, line, out, err, given); code >= 0) return code;
    // Each of the query's parameters on its own, as if it were the whole
    // command line: a parameter without a value takes none from the next.
    // The last of a repeated one wins, as on the command line.
    for (const std::string& arg : query_arguments(own.query)) {
        // A bare query parameter has no value to take in a one-argument line, and is passed over.
        if (arg == "--query") continue;
        // The program's name fills the place of argv[0], so the parameter is read as the first
        // argument.
        const char* one[] = {PROGRAM, arg.c_str()};
        if (const int code = parse_command_line(2, one, rows, line, out, err, given); code >= 0) return code;
    }
    // Checked once both sources are in, as one may conflict with the other.
    if (const Refusal conflict = show_options_conflict(o); !conflict.empty()) {
        std::fprintf(err, "%s: %s\n", PROGRAM, conflict.c_str());
        return EXIT_USAGE;
    }
    if (o.page && o.module.empty() && o.order_ms == 0) o.module = PAGE_MODULE;
    return -1;
}
