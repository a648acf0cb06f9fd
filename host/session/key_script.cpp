// Scripted keys: names to set-1 codes through the table of key names, and the
// parser of the --keys list.
#include "host/session/key_script.h"

#include <charconv>

#include "host/screen/key_names.h"
#include "host/session/comma_list.h"

std::optional<ScanSequence> scan_codes_for(const std::string& name) {
    KeyCodes make, release;
    if (!key_codes_by_name(name, make, release)) return std::nullopt;
    // Pause has no release bytes, so its release is an empty vector.
    return ScanSequence{{make.begin(), make.end()}, {release.begin(), release.end()}};
}

// Keys are appended to what the caller passed in, and those before a bad item stay there when an
// error is returned. An empty script is itself an error, as its one empty item has no colon.
std::string parse_key_script(const std::string& script, std::vector<ScriptedKey>& keys) {
    for (const std::string& item : comma_items(script)) {
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) return "expected T:KEY, got \"" + item + "\"";
        std::uint64_t t = 0;
        const char* first = item.data();
        const auto [ptr, ec] = std::from_chars(first, first + colon, t);
        // The number must reach right up to the colon: "1500:F1" passes, "15x:F1" does not.
        if (ec != std::errc{} || ptr != first + colon || colon == 0) {
            return "bad time in \"" + item + "\"";
        }
        const auto codes = scan_codes_for(item.substr(colon + 1));
        if (!codes) return "unknown key in \"" + item + "\" (esc, enter, space, prtsc, F1, Left, Keypad 8, a letter ...)";
        keys.push_back(ScriptedKey{t, *codes});
    }
    return {};
}
