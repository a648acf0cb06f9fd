/*
 * Turns a comma-separated script into timed CPU events, appended to the caller's list, and gives
 * up at the first bad item with a message that quotes it.
 */
#include "host/launch/fault_script.h"

#include <charconv>

#include "host/session/comma_list.h"

namespace {

template <class T>
bool parse_whole(const std::string& text, T& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character it cannot use, so ptr == last is what refuses "12x".
    return ec == std::errc{} && ptr == last && first != last;
}

}  // namespace

std::string parse_fault_script(const std::string& script, std::vector<ScriptedFault>& faults) {
    for (const std::string& item : comma_items(script)) {
        const std::size_t at = item.find('@');
        if (at == std::string::npos) return std::string("expected N@T, got \"") + item + "\"";
        unsigned vector = 0;
        std::uint64_t t = 0;
        if (!parse_whole(item.substr(0, at), vector) || vector > 7) {
            return std::string("bad event in \"") + item + "\" (0 to 7)";
        }
        if (!parse_whole(item.substr(at + 1), t)) return std::string("bad time in \"") + item + "\"";
        // The item "3@1500" becomes {1500, 3}; events already appended stay in faults when a later
        // item is refused.
        faults.push_back(ScriptedFault{t, static_cast<std::uint8_t>(vector)});
    }
    return {};
}
