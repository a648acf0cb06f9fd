// Command lines in GNU style ("--name VALUE" or "--name=VALUE", the last of
// a repeated option wins, numbers are decimal digits only, every refusal one
// line that names the option), from tables that give each option its name,
// value, help and the routine that takes its value, so that the parser, the
// help and the refusals cannot disagree. The web page's query goes through
// the same rows: "?name=value&flag" as "--name=value --flag".
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A refusal of a value: empty when the value was taken.
using Refusal = std::string;

template <typename O>
struct Option {
    const char* name;   // without the leading "--"
    const char* value;  // what the help calls the value; nullptr for a flag
    // Help text: lines joined by '\n', each at most 80 - HELP_NAME_WIDTH
    // columns so that the help fits 80 columns.
    const char* help;
    Refusal (*set)(O&, std::string_view value);  // a flag's is called with an empty value
    const char* also = nullptr;  // another spelling the option is known by
};

constexpr std::size_t HELP_NAME_WIDTH = 24;

// An option bound to the options it sets.
struct OptionRow {
    const char* name;
    const char* value;
    const char* help;
    const char* also;
    std::function<Refusal(std::string_view)> set;
};

template <typename O, typename Target>
void add_option_rows(std::vector<OptionRow>& rows, std::span<const Option<O>> table, Target& options) {
    O& target = options;
    for (const Option<O>& option : table) {
        rows.push_back({option.name, option.value, option.help, option.also,
                        [&target, set = option.set](std::string_view v) { return set(target, v); }});
    }
}

struct CommandLine {
    const char* program;  // for the messages: "velkorin: ..."
    std::string usage;    // --help's text
    const char* version;  // --version's
};

// Parses argv by the rows. Returns -1 to go on, or the exit code to end with
// at once (0 after --help or --version, their text on out; 1 when out cannot
// take it; 2 after a bad option, with one line on err). given: each option
// named, by its name in the table.
int parse_command_line(int argc, const char* const argv[], const std::vector<OptionRow>& rows,
                       const CommandLine& line, std::FILE* out, std::FILE* err, std::vector<std::string>& given);

// A query string ("a=1&b&c=%20x", '+' for a space) as the command line it
// stands for: "--a=1", "--b", "--c= x".
std::vector<std::string> query_arguments(std::string_view query);

// The options' lines of a help text.
std::string options_help(const std::vector<OptionRow>& rows);
// The viewer's keys (host/screen/key_help.h) as a help text's section.
std::string keys_help();

// The value takers of the tables.
Refusal decimal(std::string_view v, std::uint64_t min, std::uint64_t max, std::uint64_t& n);
template <typename T>
Refusal number(std::string_view v, std::uint64_t min, std::uint64_t max, T& out) {
    std::uint64_t n = 0;
    Refusal refusal = decimal(v, min, max, n);
    if (refusal.empty()) out = static_cast<T>(n);
    return refusal;
}
// A comma-separated list of times in ms, each decimal.
Refusal times(std::string_view list, std::vector<std::uint64_t>& out);
inline Refusal flag(bool& out) {
    out = true;
    return {};
}
inline Refusal text(std::string_view v, std::string& out) {
    out = v;
    return {};
}

template <typename E>
struct Choice {
    const char* name;
    E value;
};

template <typename E, std::size_t N>
Refusal one_of(std::string_view v, const Choice<E> (&choices)[N], E& out) {
    std::string list;
    for (const Choice<E>& c : choices) {
        if (v == c.name) {
            out = c.value;
            return {};
        }
        list.append(list.empty() ? "" : ", ").append(c.name);
    }
    return "not one of " + list;
}
