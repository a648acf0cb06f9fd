// Scripted keys: names to set-1 codes through the keyboard table, and the
// parser of the --keys list.
#include "host/launch/key_script.h"

#include <charconv>

#include "host/launch/comma_list.h"
#include "host/screen/key_map.h"
#include "host/window/key_names.h"

// Asks the key table twice for the same scancode, once for the press and once for the release. A
// press of zero codes means failure and gives nullopt; the release is not checked.
std::optional<ScanSequence> scan_codes_for(const std::string& name) {
    const SDL_Scancode key = key_by_name(name);
    const KeyCodes make = pc_key_codes(key, false);
    if (make.count == 0) return std::nullopt;
    const KeyCodes release = pc_key_codes(key, true);
    return ScanSequence{{make.begin(), make.end()}, {release.begin(), release.end()}};
}

std::string parse_key_script(const std::string& script, std::vector<ScriptedKey>& keys) {
    for (const std::string& item : comma_items(script)) {
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) return "expected T:KEY, got \"" + item + "\"";
        std::uint64_t t = 0;
        const char* first = item.data();
        // The time must fill the whole stretch before the colon: "12x:esc" stops at the x, and a
        // number beyond 64 bits sets ec, so both are refused.
        const auto [ptr, ec] = std::from_chars(first, first + colon, t);
        if (ec != std::errc{} || ptr != first + colon || colon == 0) {
            return "bad time in \"" + item + "\"";
        }
        const auto codes = scan_codes_for(item.substr(colon + 1));
        if (!codes) return "unknown key in \"" + item + "\" (esc, enter, space, prtsc, F1, Left, Keypad 8, a letter ...)";
        // Items are appended in script order, unsorted, and those before a bad item stay in keys.
        keys.push_back(ScriptedKey{t, *codes});
    }
    return {};
}
