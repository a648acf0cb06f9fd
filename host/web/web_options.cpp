#include "host/web/web_options.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <string_view>

#include "platform/exit_codes.h"

namespace {

// Decimal digits only, at most max.
bool read_number(std::string_view text, std::uint64_t max, std::uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= max;
}

bool read_times(std::string_view text, std::vector<std::uint64_t>& times) {
    times.clear();
    while (true) {
        const std::size_t comma = text.find(',');
        std::uint64_t t = 0;
        if (!read_number(text.substr(0, comma), UINT32_MAX, t)) return false;
        times.push_back(t);
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

// The keys a script under node presses: the viewer's, and Escape.
struct NamedKey {
    const char* name;
    std::vector<std::uint8_t> make;
};

const std::array<NamedKey, 17> NAMED_KEYS{{
    {"esc", {0x01}}, {"space", {0x39}}, {"k", {0x25}}, {"j", {0x24}}, {"l", {0x26}}, {"m", {0x32}},
    {"left", {0xE0, 0x4B}}, {"right", {0xE0, 0x4D}}, {"pageup", {0xE0, 0x49}}, {"pagedown", {0xE0, 0x51}},
    {"home", {0xE0, 0x47}}, {"end", {0xE0, 0x4F}}, {"comma", {0x33}}, {"period", {0x34}},
    {"[", {0x1A}}, {"]", {0x1B}}, {"f1", {0x3B}},
}};

// "T:KEY,...": KEY one of NAMED_KEYS or a digit.
bool read_keys(std::string_view text, std::vector<WebKey>& keys) {
    keys.clear();
    while (!text.empty()) {
        const std::size_t comma = std::min(text.find(','), text.size());
        const std::string_view item = text.substr(0, comma);
        const std::size_t colon = item.find(':');
        WebKey key;
        if (colon == std::string_view::npos || !read_number(item.substr(0, colon), UINT32_MAX, key.t_ms)) return false;
        std::string name(item.substr(colon + 1));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
            key.make = {static_cast<std::uint8_t>(name[0] == '0' ? 0x0B : name[0] - '0' + 1)};
        } else {
            const auto named = std::find_if(NAMED_KEYS.begin(), NAMED_KEYS.end(),
                                            [&](const NamedKey& k) { return name == k.name; });
            if (named == NAMED_KEYS.end()) return false;
            key.make = named->make;
        }
        keys.push_back(std::move(key));
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return true;
}

}  // namespace

int parse_web_options(int argc, const char* const argv[], WebOptions& o, std::FILE* err) {
    constexpr std::array<std::string_view, 8> valued{"--start-order", "--order-ms", "--volume", "--module",
                                                     "--screenshot", "--sound-out", "--start", "--keys"};
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        const bool known_valued = std::find(valued.begin(), valued.end(), name) != valued.end();
        const bool has_value = i + 1 < argc;
        const std::string_view value = has_value ? argv[i + 1] : "";
        std::uint64_t n = 0;
        bool ok = true;
        if (name == "--mute") {
            o.mute = true;
            continue;
        } else if (name == "--no-player") {
            o.no_player = true;
            continue;
        } else if (name == "--verbose") {
            o.verbose = true;
            continue;
        } else if (name == "--page") {
            o.page = true;
            continue;
        } else if (name == "--paused") {
            o.paused = true;
            continue;
        } else if (!known_valued) {
            std::fprintf(err, "velkorin: unknown option %s\n", argv[i]);
            return EXIT_USAGE;
        } else if (!has_value) {
            ok = false;
        } else if (name == "--start-order") {
            ok = read_number(value, 255, n);
            o.start_order = static_cast<std::uint32_t>(n);
        } else if (name == "--order-ms") {
            ok = read_number(value, UINT32_MAX, n) && n > 0;
            o.order_ms = static_cast<std::uint32_t>(n);
        } else if (name == "--volume") {
            ok = read_number(value, 127, n);
            o.volume = static_cast<int>(n);
        } else if (name == "--module") {
            o.module = value;
        } else if (name == "--screenshot") {
            ok = read_times(value, o.screenshots_ms);
        } else if (name == "--start") {
            o.start = value;
            ok = !value.empty();
        } else if (name == "--keys") {
            ok = read_keys(value, o.keys);
        } else {
            o.sound_out = value;
        }
        if (!ok) {
            std::fprintf(err, "velkorin: %s needs %s\n", argv[i],
                         name == "--volume" ? "a volume from 0 to 127" : "a value it can read");
            return EXIT_USAGE;
        }
        ++i;
    }
    return -1;
}
