/*
 * Parses a program's options against a table of rows, and prints the help made from the same rows.
 * parse_command_line finds the row for each argument, settles its value and passes it to the row's
 * set, whose non-empty answer is a refusal. query_arguments turns a web query into arguments of
 * the same "--name=value" form. decimal and times read numbers and report errors as a Refusal too,
 * empty when all went well.
 */
#include "host/session/option_table.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "host/screen/key_help.h"
#include "platform/exit_codes.h"
#include "system/standard_handles.h"

namespace {

std::string range_text(std::uint64_t min, std::uint64_t max) {
    return std::to_string(min).append(" to ").append(std::to_string(max));
}

// A value as a message shows it: on one line, its control bytes as '?',
// and at most a line's worth of it.
std::string shown(std::string_view v) {
    constexpr std::size_t SHOWN_BYTES = 60;
    // v[cut] is the first byte left out. If it continues a character, the cut moves back to that
    // character's start: with a two-byte character at bytes 59 and 60, the cut goes from 60 to 59.
    std::size_t cut = std::min(v.size(), SHOWN_BYTES);
    // Not inside a character of UTF-8.
    while (cut < v.size() && cut > 0 && (static_cast<unsigned char>(v[cut]) & 0xC0) == 0x80) --cut;
    std::string s(v.substr(0, cut));
    std::replace_if(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; }, '?');
    if (cut < v.size()) s += "\u2026";
    return s;
}

// The pointer leads into rows, so it holds only while the vector is unchanged.
const OptionRow* find_row(const std::vector<OptionRow>& rows, std::string_view name) {
    for (const OptionRow& row : rows) {
        if (name == row.name || (row.also != nullptr && name == row.also)) return &row;
    }
    return nullptr;
}

// Writes the text and checks that it left; false, with the error on err,
// when standard output could not take it.
bool print(std::FILE* out, std::FILE* err, const char* program, std::string_view text) {
    const int error = sys::write_checked(out, text);
    if (error == 0) return true;
    std::fprintf(err, "%s: cannot write to standard output: %s\n", program, std::strerror(error));
    return false;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A query's part with its %XX and '+' decoded (a '%' without two hex digits stays).
std::string unescaped(std::string_view part) {
    // One pass, so decoded text is not decoded again: "%2541" becomes "%41".
    std::string s;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '+') {
            s += ' ';
        } else if (part[i] == '%' && i + 2 < part.size() && hex_digit(part[i + 1]) >= 0 &&
                   hex_digit(part[i + 2]) >= 0) {
            s += static_cast<char>(hex_digit(part[i + 1]) * 16 + hex_digit(part[i + 2]));
            i += 2;
        } else {
            s += part[i];
        }
    }
    return s;
}

}  // namespace

// The digit check comes first because from_chars would stop quietly at other characters and accept
// "12x" as 12. A number too large for 64 bits fails in ec. n may already hold the value when the
// range refuses it, so callers must go by the result.
Refusal decimal(std::string_view v, std::uint64_t min, std::uint64_t max, std::uint64_t& n) {
    if (v.empty() || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return "not a decimal number (" + range_text(min, max) + ")";
    }
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc{} || n < min || n > max) return "out of range (" + range_text(min, max) + ")";
    return {};
}

// Empty items are refused, so "", "5," and "5,,7" all fail. out then keeps the times read before
// the bad one.
Refusal times(std::string_view list, std::vector<std::uint64_t>& out) {
    out.clear();
    for (;;) {
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view item = list.substr(0, comma);
        std::uint64_t t = 0;
        if (const Refusal refusal = decimal(item, 0, UINT64_MAX, t); !refusal.empty()) {
            return std::string("bad time \"").append(item) + "\" (decimal ms)";
        }
        out.push_back(t);
        if (comma == list.size()) return {};
        list.remove_prefix(comma + 1);
    }
}

namespace {

// One row of a help text: its name in the first column, its lines beside it.
void append_help_row(std::string& u, std::string head, const char* help) {
    // A name too long to leave a space within the column gets a line of its own, and its help
    // starts on the next line, indented to the column.
    head.resize(std::max(head.size() + 1, HELP_NAME_WIDTH), ' ');
    if (head.size() > HELP_NAME_WIDTH) head.append("\n").append(HELP_NAME_WIDTH, ' ');
    for (const char* line = help; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        if (end == nullptr) end = line + std::strlen(line);
        u.append(head).append(line, end).append("\n");
        head.assign(HELP_NAME_WIDTH, ' ');
        // A newline at the very end of the help adds no blank line, as the loop stops at the
        // terminator.
        line = *end == '\0' ? end : end + 1;
    }
}

}  // namespace

std::string options_help(const std::vector<OptionRow>& rows) {
    std::string u;
    for (const OptionRow& row : rows) {
        std::string head = std::string("  --") + row.name;
        if (row.value) head.append(" ").append(row.value);
        append_help_row(u, head, row.help);
    }
    return u;
}

std::string keys_help() {
    std::string u = "Keys:\n";
    for (const KeyHelp& key : KEY_HELP) append_help_row(u, std::string("  ") + key.keys, key.help);
    return u;
}

// "?mute&start=5" gives "--mute" and "--start=5". The split comes before the decoding, so an
// escaped & (%26) in a value stays part of it. Empty parts, as in "a&&b", are skipped.
std::vector<std::string> query_arguments(std::string_view query) {
    if (query.starts_with('?')) query.remove_prefix(1);
    std::vector<std::string> args;
    while (!query.empty()) {
        const std::size_t amp = std::min(query.find('&'), query.size());
        const std::string_view part = query.substr(0, amp);
        if (!part.empty()) {
            const std::size_t equals = part.find('=');
            std::string arg("--");
            arg += unescaped(part.substr(0, equals));
            // "?mute=" is "?mute": a query cannot tell an empty value from none.
            if (equals != std::string_view::npos && equals + 1 < part.size()) {
                arg += '=';
                arg += unescaped(part.substr(equals + 1));
            }
            args.push_back(std::move(arg));
        }
        // After the last part amp is the query's size, and removing one more than that would be
        // undefined; the minimum prevents it.
        query.remove_prefix(std::min(amp + 1, query.size()));
    }
    return args;
}

// Returns -1 when the program should go on, 0 after help or version was printed, 1 when that print
// failed, and EXIT_USAGE for a refusal. Arguments take effect from left to right, so the options
// before a refused one have already been set and added to given.
int parse_command_line(int argc, const char* const argv[], const std::vector<OptionRow>& rows,
                       const CommandLine& line, std::FILE* out, std::FILE* err, std::vector<std::string>& given) {
    auto refuse = [&](const std::string& message) {
        std::fprintf(err, "%s: %s\n", line.program, message.c_str());
        return EXIT_USAGE;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h") return print(out, err, line.program, line.usage) ? 0 : 1;
        if (arg == "-V") return print(out, err, line.program, line.version) ? 0 : 1;
        // After "--" nothing is an option, and the program takes no other argument.
        if (arg == "--") {
            if (i + 1 == argc) break;
            return refuse("unexpected argument " + shown(argv[i + 1]) + " (try --help)");
        }
        if (!arg.starts_with("--")) {
            return refuse((arg.starts_with("-") && arg.size() > 1 ? "unknown option " : "unexpected argument ") +
                          shown(arg) + " (try --help)");
        }
        const std::size_t equals = arg.find('=');
        // The count leaves out the two dashes: in "--seed=5" the equals sign is at 6, so the name
        // is the 4 characters "seed".
        const std::string_view name = arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
        if (name == "help" || name == "version") {
            if (equals != std::string_view::npos) return refuse("--" + std::string(name) + " takes no value (try --help)");
            return print(out, err, line.program, name == "help" ? std::string_view(line.usage) : line.version) ? 0 : 1;
        }
        const OptionRow* row = find_row(rows, name);
        if (row == nullptr) return refuse("unknown option --" + shown(name) + " (try --help)");
        const std::string dashed = std::string("--") + row->name;
        std::string_view value;
        // A row without a value text is a plain switch; its set is called with an empty value.
        if (row->value == nullptr) {
            if (equals != std::string_view::npos) return refuse(dashed + " takes no value (try --help)");
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, even if it begins with dashes,
            // and the loop then passes over it.
            value = argv[++i];
        } else {
            return refuse(dashed + " needs a value: " + row->value + " (try --help)");
        }
        if (row->value != nullptr && value.empty()) return refuse(dashed + ": the value is empty");
        if (const Refusal refusal = row->set(value); !refusal.empty()) {
            return refuse(dashed + " \"" + shown(value) + "\": " + refusal);
        }
        // Records the row's main name, also when the option was given by its other one, so a
        // search of given needs just one spelling.
        given.emplace_back(row->name);
    }
    return -1;
}
