#include "host/terminal/colour_depth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/terminal/terminal_session.h"
#include "platform/clock.h"

namespace {

// Only a terminal that never answers the device attributes waits this long,
// once, before the show; one that answers ends the wait at once.
constexpr std::uint64_t QUERY_LIMIT_NS = 2 * pc::NS_PER_SECOND;

// XTGETTCAP for RGB and Tc (their names in hex), then DA1.
constexpr char QUERY[] = "\x1bP+q524742\x1b\\\x1bP+q5463\x1b\\\x1b[c";

// What tmux knows of the terminal its client runs in; empty when it does not say.
std::string tmux_features() {
    std::FILE* tmux = ::popen("tmux display-message -p '#{client_termfeatures}' 2>/dev/null", "r");
    if (!tmux) return {};
    std::string text;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, tmux)) > 0;) text.append(buffer, n);
    const int status = ::pclose(tmux);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return status == 0 ? text : std::string{};
}

bool has_feature(const std::string& features, const char* name) {
    std::size_t start = 0;
    while (start <= features.size()) {
        const std::size_t end = std::min(features.find(',', start), features.size());
        if (features.compare(start, end - start, name) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Where the device attributes' answer "ESC [ ? ... c" ends, or npos.
std::size_t attributes_end(const std::string& replies) {
    for (std::size_t at = replies.find("\x1b[?"); at != std::string::npos; at = replies.find("\x1b[?", at + 1)) {
        std::size_t i = at + 3;
        while (i < replies.size() && (std::strchr("0123456789;", replies[i]) != nullptr)) ++i;
        if (i < replies.size() && replies[i] == 'c') return i + 1;
    }
    return std::string::npos;
}

}  // namespace

bool colour_depth_announced(ColourDepth& depth) {
    const char* colorterm = std::getenv("COLORTERM");
    if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
        depth = {ColourForm::true_colour, std::string("$COLORTERM is ") + colorterm};
        return true;
    }
    const char* in_tmux = std::getenv("TMUX");
    if (!in_tmux || !*in_tmux) return false;
    const std::string features = tmux_features();
    if (features.empty()) return false;
    depth = has_feature(features, "RGB")
                ? ColourDepth{ColourForm::true_colour, "tmux says its terminal has the RGB feature"}
                : ColourDepth{ColourForm::palette_256, "tmux says its terminal has no RGB feature (" + features + ")"};
    return true;
}

ColourDepth ask_colour_depth(const TerminalSession& session) {
    const ColourDepth none{ColourForm::palette_256, "the terminal does not say it has 24-bit colour"};
    std::size_t sent = 0;
    const std::size_t size = sizeof QUERY - 1;
    std::string replies;
    const std::uint64_t until = pc::steady_ns() + QUERY_LIMIT_NS;
    for (std::uint64_t now = pc::steady_ns(); now < until; now = pc::steady_ns()) {
        if (sent < size) {
            const long n = session.write_some(QUERY + sent, size - sent);
            if (n < 0) return none;
            sent += static_cast<std::size_t>(n);
        }
        session.wait(until - now, sent < size);
        unsigned char bytes[256];
        for (std::size_t n; (n = session.read_some(bytes, sizeof bytes)) > 0;) {
            replies.append(reinterpret_cast<const char*>(bytes), n);
        }
        // Terminals answer in order: the attributes come after any XTGETTCAP answer.
        if (attributes_end(replies) != std::string::npos) {
            const bool deep = replies.find("\x1bP1+r524742") != std::string::npos ||
                              replies.find("\x1bP1+r5463") != std::string::npos;
            return deep ? ColourDepth{ColourForm::true_colour, "the terminal answers that it has RGB or Tc"} : none;
        }
    }
    return {ColourForm::palette_256, "the terminal did not answer its query"};
}
