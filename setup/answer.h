// The user's answers, read from the console as whitespace-separated tokens, so
// that several answers typed on one line answer several questions. A decimal
// answer is what "%d" takes into a 16-bit number (an optional sign and decimal
// digits); a port answer is hexadecimal digits, at most FFFF. A token that is
// neither, or out of range, is thrown away together with the rest of its line.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>

enum class AnswerStatus { accepted, refused, end_of_input };

struct Answer {
    AnswerStatus status = AnswerStatus::end_of_input;
    std::int16_t value = 0;
    // A hexadecimal answer as typed, less its leading zeros ("0" when all were
    // zeros), NUL-terminated.
    std::array<char, 5> digits{};
};

Answer read_decimal(std::FILE* in);
Answer read_hex(std::FILE* in);
