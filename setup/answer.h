// The user's answers, read from the console as whitespace-separated tokens, so
// that several answers typed on one line answer several questions. A decimal
// answer is what "%d" takes into a 16-bit number (an optional sign and decimal
// digits), within the range the question allows; a port answer is
// hexadecimal digits, at most FFFF. A token that is neither, or out of range,
// is refused and thrown away together with the rest of its line.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>

// unreadable: the input could not be read (an error, not its end).
enum class AnswerStatus : std::int32_t { accepted, refused, end_of_input, unreadable };

struct Answer {
    AnswerStatus status = AnswerStatus::end_of_input;
    std::int32_t error = 0;  // errno of an unreadable input
    std::int16_t value = 0;
    // A hexadecimal answer as typed, less its leading zeros ("0" when all were
    // zeros), NUL-terminated.
    std::array<char, 5> digits{};
    // A refused token as typed, for telling the user: at most its first 16
    // bytes, a byte that is not printable ASCII shown as '?', NUL-terminated.
    std::array<char, 17> typed{};
    bool out_of_range = false;  // refused as a number too large or too small
    bool rest_skipped = false;  // refused, and more than blanks followed it on its line
};
static_assert(sizeof(Answer) == 36);

struct AnswerRange {
    std::int16_t least = INT16_MIN, most = INT16_MAX;
};

Answer read_decimal(std::FILE* in, AnswerRange range = {});
Answer read_hex(std::FILE* in);
