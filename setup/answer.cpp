/*
 * Reads one blank-delimited token byte by byte and turns it into a 16-bit answer, decimal or
 * hexadecimal. Both public readers share one loop, which judges the token as it arrives and keeps
 * a printable copy. An accepted token leaves the rest of its line for the next call; a refused one
 * uses that line up.
 */
#include "setup/answer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int digit_value(int c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Past every limit of a 16-bit answer; the magnitude stops growing there, so
// any number of digits is read without overflow.
constexpr std::uint32_t MAGNITUDE_CAP = 0x10000;

char shown(int c) { return c > ' ' && c < 0x7F ? static_cast<char>(c) : '?'; }

Answer read_token(std::FILE* in, bool hex, AnswerRange range) {
    int c = 0;
    // Cleared so that a stale errno is not reported as the reason for a failed read.
    errno = 0;
    do {
        c = std::getc(in);
    } while (is_blank(c));
    if (c == EOF) {
        Answer end;
        if (std::ferror(in)) {
            end.status = AnswerStatus::unreadable;
            end.error = errno != 0 ? errno : EIO;
        }
        return end;
    }

    Answer answer;
    std::size_t typed = 0;
    // A long token is cut to its first 13 bytes and "...".
    auto keep = [&](int ch) {
        const std::size_t room = answer.typed.size() - 1;
        // The last byte stays NUL: 16 bytes are kept whole, and a seventeenth turns the last three
        // into dots.
        if (typed < room) answer.typed[typed] = shown(ch);
        if (typed == room) std::memcpy(&answer.typed[room - 3], "...", 3);
        ++typed;
    };
    bool negative = false;
    // In hex a sign falls through to the digit loop and spoils the token.
    if (!hex && (c == '+' || c == '-')) {
        negative = c == '-';
        keep(c);
        c = std::getc(in);
    }
    bool well_formed = true;
    bool any_digit = false;
    std::uint32_t magnitude = 0;
    std::size_t significant = 0;
    for (; c != EOF && !is_blank(c); c = std::getc(in)) {
        keep(c);
        const int d = digit_value(c, hex);
        if (d < 0) {
            well_formed = false;
            // Reading goes on, so the whole token is consumed and shown.
            continue;
        }
        any_digit = true;
        if (magnitude == 0 && d == 0) continue;  // a leading zero
        // Typing 0220 keeps "220". A fifth significant digit is not stored, but it also puts the
        // value past FFFF, so accepted digits are complete.
        if (significant < answer.digits.size() - 1) answer.digits[significant] = static_cast<char>(c);
        ++significant;
        magnitude = std::min((hex ? 16u : 10u) * magnitude + static_cast<std::uint32_t>(d), MAGNITUDE_CAP);
    }
    // The signed value fits in 32 bits: the magnitude stops at 0x10000.
    const std::int32_t value = negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);
    const bool in_range = hex ? magnitude <= 0xFFFFu : value >= range.least && value <= range.most;
    if (!well_formed || !any_digit || !in_range) {
        // Here c is the byte that ended the token; if that was the newline, nothing more is read
        // and the next line stays intact.
        while (c != '\n' && c != EOF) {
            c = std::getc(in);
            if (c != EOF && !is_blank(c)) answer.rest_skipped = true;
        }
        answer.status = AnswerStatus::refused;
        answer.out_of_range = well_formed && any_digit;
        return answer;
    }
    if (significant == 0) answer.digits[0] = '0';
    answer.status = AnswerStatus::accepted;
    // Two's complement into 16 bits: -32768 and the ports above 7FFF fit.
    const std::uint32_t bits = negative ? 0x10000u - magnitude : magnitude;
    // Typing -5 gives 0xFFFB, stored as -5; port FFFF is stored as -1.
    answer.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    return answer;
}

}  // namespace

Answer read_decimal(std::FILE* in, AnswerRange range) { return read_token(in, false, range); }
// The empty range is ignored, as hex is checked against FFFF alone.
Answer read_hex(std::FILE* in) { return read_token(in, true, {}); }
