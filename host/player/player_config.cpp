/*
 * Reads the player's configuration text into a PlayerConfig and gives each complaint the file's
 * name and line number. read_player_config cuts the text into lines; Reader drops comments, splits
 * each line into tokens and treats it as options if it starts with a slash, else as the module
 * line. The first error ends the reading, but settings made before it stay in the config; an
 * unknown option only leaves a warning. Tokens are views into the caller's text, so whatever is
 * kept is copied.
 */
#include "host/player/player_config.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes from 0x80 up can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// At most a line's worth of the file in a message, cut with "…", and each
// byte that is not printable ASCII written as \xNN: the file may hold
// anything, a NUL or megabytes without a line end.
constexpr std::size_t QUOTED_BYTES = 60;

// Built by appending: GCC 12 warns wrongly on a literal + a temporary string.
std::string quoted(std::string_view s) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out += '"';
    for (std::size_t i = 0; i < s.size() && i < QUOTED_BYTES; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The limit counts bytes read, not characters written: 60 NULs become 240 characters.
        // Quotes and backslashes are printable and go out unchanged.
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            ((out += "\\x") += HEX[c >> 4]) += HEX[c & 15];
        }
    }
    if (s.size() > QUOTED_BYTES) out += "\u2026";
    out += '"';
    return out;
}

// The carriage return is here so that files with CRLF line ends read the same; the line feed is
// not, as lines are already cut at it.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The tokens point into line and are never empty, which lets the callers look at a token's first
// character without a check.
std::vector<std::string_view> tokens_of(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        // After trailing blanks there is nothing left to take, and no token is added.
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// Digits in the given base only: no sign, no blanks, nothing after.
std::optional<std::uint32_t> number(std::string_view text, unsigned base, std::uint32_t max) {
    // An empty text, as after "/v:", is refused, not read as 0.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        // Letters count only in base 16, so "2f" gives 2 * 16 + 15 = 47 there and nothing in base
        // 10.
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
        if (d < 0) return std::nullopt;
        value = value * base + static_cast<std::uint32_t>(d);
    }
    if (value > max) return std::nullopt;
    return value;
}

// Lives for one read_player_config call: name and config are the caller's, and only the messages
// are its own. Its bool methods return false once an error is recorded, and that stops the
// reading.
struct Reader {
    const std::string& name;
    PlayerConfig& config;
    ConfigMessages messages;
    std::size_t line_no = 0;

    std::string where() const { return name + ":" + std::to_string(line_no) + ": "; }
    bool fail(const std::string& what) {
        // Only the first error is kept. Returning false lets a caller report and stop in one
        // statement.
        if (messages.error.empty()) messages.error = where() + what;
        return false;
    }
    bool bad_value(std::string_view token, const char* expected) {
        std::string what = "bad value ";
        what += quoted(token);
        what += ": ";
        return fail(what + expected);
    }

    // Keys are compared in lower case, and a repeated option overwrites the earlier value. Without
    // a colon the whole token is the key and the value is empty, so "/v" fails just as "/v:" does.
    bool option(std::string_view token) {
        const std::size_t colon = token.find(':');
        const std::string key = lower(token.substr(0, colon == std::string_view::npos ? token.size() : colon));
        const std::string_view value = colon == std::string_view::npos ? std::string_view{} : token.substr(colon + 1);
        if (key == "/d") {
            const std::string v = lower(value);
            if (v == "gus" || v == "dma-sb-stereo") config.device = OutputDevice::stereo;
            else if (v == "dma-sb-mono") config.device = OutputDevice::mono;
            else if (v == "silence") config.device = OutputDevice::silence;
            else return bad_value(token, "the device is gus, dma-sb-stereo, dma-sb-mono or Silence");
        } else if (key == "/f") {
            const auto rate = number(value, 10, MAX_MIX_RATE);
            // number checks only the upper limit, so the lower one is tested here.
            if (!rate || *rate < MIN_MIX_RATE) return bad_value(token, "the mixing rate is 4000 to 49170 Hz");
            config.mix_rate = *rate;
        } else if (key == "/v") {
            const auto v = number(value, 10, MAX_VOLUME);
            if (!v) return bad_value(token, "the volume is 0 to 127");
            config.volume = *v;
        } else if (key == "/port") {
            // The dollar sign is optional: "$220" and "220" both give 544. An empty value passes
            // through substr unharmed and is refused by number.
            const std::string_view hex = value.substr(0, 1) == "$" ? value.substr(1) : value;
            const auto port = number(hex, 16, 0xFFFF);
            if (!port) return bad_value(token, "the port is hexadecimal, $0 to $FFFF");
            config.port = *port;
        } else if (key == "/irq") {
            const auto irq = number(value, 10, 15);
            if (!irq) return bad_value(token, "the IRQ is 0 to 15");
            config.irq = *irq;
        } else if (key == "/dma") {
            const auto dma = number(value, 10, 7);
            if (!dma) return bad_value(token, "the DMA channel is 0 to 7");
            config.dma = *dma;
        } else if (key == "/sh") {
            // Known but misplaced, so it is an error, where an unknown option would be a warning.
            return fail(quoted(token) + " belongs on the module line, after the module's name");
        } else {
            messages.warnings.push_back(where() + "unknown option " + quoted(token) + ", ignored");
        }
        return true;
    }

    // "FILE  /sh:PROGRAM": the player loads FILE and starts PROGRAM, which
    // can only be the intro it carries; a file never picks what runs.
    bool module_line(const std::vector<std::string_view>& tokens) {
        if (config.module_given) {
            std::string what = "a second module line ";
            return fail(what + quoted(tokens[0]));
        }
        // Exactly two tokens are allowed, so a file name with a space fails: "my tune.mod
        // /sh:velkorin.dat" makes three. The prefix test also guarantees the four characters that
        // substr(4) skips below.
        if (tokens.size() != 2 || lower(tokens[1].substr(0, 4)) != "/sh:") {
            std::string what = "expected the module line \"FILE  /sh:velkorin.dat\", not ";
            std::string line(tokens[0]);
            for (std::size_t i = 1; i < tokens.size(); ++i) (line += ' ') += tokens[i];
            return fail(what + quoted(line));
        }
        const std::string_view program = tokens[1].substr(4);
        if (lower(program) != INTRO_PROGRAM) {
            std::string what = "the program ";
            return fail(what + quoted(program) + " is not velkorin.dat: this player starts only the intro built into it");
        }
        const std::string_view file = tokens[0];
        // Taken as unsigned so that bytes from 0x80 up, as in UTF-8 names, pass; as negative chars
        // they would count as below 0x20.
        if (std::any_of(file.begin(), file.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
            std::string what = "bad module name ";
            return fail(what + quoted(file) + ": a file name holds no control bytes");
        }
        // Reached only when every check has passed, so a refused line leaves the module settings
        // alone.
        config.module = std::string(file);
        config.module_given = true;
        return true;
    }

    // "/path/tune.mod /sh:…": a module line whose path reads as an option.
    bool absolute_module(const std::vector<std::string_view>& tokens) const {
        static constexpr std::string_view KEYS[] = {"/d", "/f", "/v", "/port", "/irq", "/dma", "/sh"};
        // "/music/tune.mod" is no known key, so with a /sh: token after it the line is taken for a
        // path. "/v:64 /sh:velkorin.dat" has a known key and is left to option, which refuses the
        // /sh.
        const std::string key = lower(tokens[0].substr(0, tokens[0].find(':')));
        return tokens.size() == 2 && lower(tokens[1].substr(0, 4)) == "/sh:" &&
               std::find(std::begin(KEYS), std::end(KEYS), key) == std::end(KEYS);
    }

    bool line(std::string_view text) {
        // A comment runs from ';' to the line's end, after anything.
        const std::vector<std::string_view> tokens = tokens_of(text.substr(0, text.find(';')));
        // Blank lines and lines holding only a comment are accepted, and the tests below can rely
        // on a first token.
        if (tokens.empty()) return true;
        if (tokens[0][0] != '/') return module_line(tokens);
        if (absolute_module(tokens)) {
            return fail(quoted(tokens[0]) + ": the module's path must be relative to the folder of " + name +
                        " (a path from / reads as an option)");
        }
        for (std::string_view token : tokens) {
            if (token[0] != '/') return fail(quoted(token) + " is not an option (options start with /)");
            // Options earlier on the same line have already been stored when a later one fails.
            if (!option(token)) return false;
        }
        return true;
    }
};

}  // namespace

// Returns messages without an error for an empty text or one with no module line; module_given
// tells whether a module was named.
ConfigMessages read_player_config(std::string_view text, const std::string& name, PlayerConfig& config) {
    Reader reader{name, config, {}};
    std::size_t start = 0;
    while (start < text.size()) {
        // Without another line feed, find returns npos, and min turns it into the text's end, so a
        // last line without a line end is read too.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // Counted before the line is read, so messages number lines from 1.
        ++reader.line_no;
        if (!reader.line(text.substr(start, end - start))) break;
        start = end + 1;
    }
    return reader.messages;
}

// These are names for display, not what /d accepts: "stereo" is returned here, but the option
// takes gus or dma-sb-stereo. The question mark covers a value outside the enumeration.
const char* device_name(OutputDevice device) {
    switch (device) {
        case OutputDevice::stereo: return "stereo";
        case OutputDevice::mono: return "mono";
        case OutputDevice::silence: return "silence";
    }
    return "?";
}
