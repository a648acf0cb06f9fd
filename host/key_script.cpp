/*
 * Turns a comma-separated script of times and key names into the scan codes a keyboard would send.
 * parse_key_script cuts out each item and reads its time, then scan_codes_for lowers the name and
 * builds the press and release sequences from make_code. The first bad item ends the parse with a
 * message, and the keys before it stay in the vector.
 */
#include "host/key_script.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace {

// Set-1 make codes of the letters and digits on a US keyboard.
constexpr std::string_view LETTER_ROWS[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr std::uint8_t LETTER_ROW_FIRST_CODE[] = {0x10, 0x1E, 0x2C};
constexpr std::uint8_t DIGIT_ONE_CODE = 0x02;  // 1 … 9 then 0 at 0x0B

// Expects a lower-case name. Codes run on along a keyboard row, so a letter is its row's first
// code plus its place: "d" is 0x1E + 2 = 0x20.
std::optional<std::uint8_t> make_code(const std::string& key) {
    if (key == "esc") return 0x01;
    if (key == "enter") return 0x1C;
    if (key == "space") return 0x39;
    if (key.size() != 1) return std::nullopt;
    const char c = key[0];
    if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(DIGIT_ONE_CODE + (c - '1'));
    if (c == '0') return 0x0B;
    for (std::size_t row = 0; row < 3; ++row) {
        const std::size_t at = LETTER_ROWS[row].find(c);
        if (at != std::string_view::npos) {
            return static_cast<std::uint8_t>(LETTER_ROW_FIRST_CODE[row] + at);
        }
    }
    return std::nullopt;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::optional<ScanSequence> scan_codes_for(const std::string& name) {
    const std::string key = lower(name);
    // Print Screen is apart because its codes carry an 0xE0 prefix, on the release as well.
    if (key == "prtsc") return ScanSequence{{0xE0, 0x37}, {0xE0, 0xB7}};
    const auto code = make_code(key);
    if (!code) return std::nullopt;
    // A release is the make code with bit 7 set: 0x01 for esc becomes 0x81.
    return ScanSequence{{*code}, {static_cast<std::uint8_t>(*code | 0x80)}};
}

std::string parse_key_script(const std::string& script, std::vector<ScriptedKey>& keys) {
    std::size_t start = 0;
    while (start <= script.size()) {
        const std::size_t end = std::min(script.find(',', start), script.size());
        const std::string item = script.substr(start, end - start);
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) return "expected T:KEY, got \"" + item + "\"";
        std::uint64_t t = 0;
        const char* first = item.data();
        const auto [ptr, ec] = std::from_chars(first, first + colon, t);
        // The number must fill everything before the colon, so "12x:esc" is refused, as is a time
        // too large for 64 bits.
        if (ec != std::errc{} || ptr != first + colon || colon == 0) {
            return "bad time in \"" + item + "\"";
        }
        const auto codes = scan_codes_for(item.substr(colon + 1));
        if (!codes) return "unknown key in \"" + item + "\" (esc, enter, space, prtsc, a letter or a digit)";
        keys.push_back(ScriptedKey{t, *codes});
        start = end + 1;
    }
    return {};
}
