// Bytes a terminal sends, as keys of the PC keyboard.
#include "host/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint64_t MS = 1'000'000;

// Feeds all bytes at time 0, then lets the decoder's wait run out once at then_ms. With the
// default of 0 no time passes, so a lone Escape would still be pending.
std::vector<TerminalKey> decode(const std::string& bytes, std::uint64_t then_ms = 0) {
    TerminalKeyDecoder decoder;
    TerminalKeys keys;
    for (unsigned char b : bytes) decoder.feed(b, 0, keys);
    decoder.expire(then_ms * MS, keys);
    return {keys.begin(), keys.end()};
}

TEST(TerminalKeys, DecodesCharactersAndSequences) {
    const TerminalKey ESC{SDL_SCANCODE_ESCAPE}, PRTSC{SDL_SCANCODE_PRINTSCREEN};
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<TerminalKey> keys;
    };
    // The flags after the key are Shift, then Ctrl. A sequence's modifier number is one more than
    // its bits, Shift being 1 and Ctrl 4: "1;5C" is 5 - 1 = 4, so Ctrl+Right, and "1;2A" is
    // Shift+Up.
    const Case cases[] = {
        {"letters, digits, Enter, Space", "c7\r ", {{SDL_SCANCODE_C}, {SDL_SCANCODE_7}, {SDL_SCANCODE_RETURN}, {SDL_SCANCODE_SPACE}}},
        {"capitals and shifted signs", "T?)", {{SDL_SCANCODE_T, true}, {SDL_SCANCODE_SLASH, true}, {SDL_SCANCODE_0, true}}},
        {"control letters", "\x03", {{SDL_SCANCODE_C, false, true}}},
        {"xterm arrows", "\x1b[A\x1b[D", {{SDL_SCANCODE_UP}, {SDL_SCANCODE_LEFT}}},
        {"application-mode arrows and F1", "\x1bOB\x1bOP", {{SDL_SCANCODE_DOWN}, {SDL_SCANCODE_F1}}},
        {"VT220 function keys", "\x1b[15~\x1b[21~\x1b[23~", {{SDL_SCANCODE_F5}, {SDL_SCANCODE_F10}, {SDL_SCANCODE_F11}}},
        {"F12 stands for Print Screen", "\x1b[24~", {PRTSC}},
        {"the Linux console's F2", "\x1b[[B", {{SDL_SCANCODE_F2}}},
        {"modifiers of a sequence", "\x1b[1;5C\x1b[1;2A", {{SDL_SCANCODE_RIGHT, false, true}, {SDL_SCANCODE_UP, true}}},
        {"a lone Escape after its wait", "\x1b", {ESC}},
        {"two Escapes", "\x1b\x1b", {ESC, ESC}},
        {"Escape and a letter (Alt)", "\x1bq", {ESC, {SDL_SCANCODE_Q}}},
        {"an unknown sequence is dropped", "\x1b[99~x", {{SDL_SCANCODE_X}}},
    };
    for (const Case& c : cases) {
        // Expiring at exactly the limit is enough to release a lone Escape. The limit must be
        // whole milliseconds, since the division drops any remainder.
        EXPECT_EQ(decode(c.bytes, LONE_ESCAPE_NS / MS), c.keys) << c.name;
    }
}

TEST(TerminalKeys, AnEscapeWaitsForTheRestOfItsSequence) {
    TerminalKeyDecoder decoder;
    TerminalKeys keys;
    decoder.feed(0x1B, 0, keys);
    // One nanosecond short of the limit, so the Escape must still be held back.
    decoder.expire(LONE_ESCAPE_NS - 1, keys);
    EXPECT_EQ(keys.count, 0u) << "still waiting";
    EXPECT_TRUE(decoder.waiting());
    decoder.feed('[', LONE_ESCAPE_NS - 1, keys);
    decoder.feed('B', LONE_ESCAPE_NS - 1, keys);
    // Checked before keys[0] is read; the count of one also shows that no separate Escape came
    // out.
    ASSERT_EQ(keys.count, 1u);
    EXPECT_EQ(keys.keys[0].key, SDL_SCANCODE_DOWN);
    // A sequence cut off by the wait is dropped, not read as Escape.
    decoder.feed(0x1B, 0, keys);
    decoder.feed('[', 0, keys);
    decoder.expire(LONE_ESCAPE_NS, keys);
    // The keys accumulate over the whole test, so the count stays at the earlier Down.
    EXPECT_EQ(keys.count, 1u);
    EXPECT_FALSE(decoder.waiting());
}

}  // namespace
