// Reading answers: what a token gives, and what the next read finds after it.
#include <gtest/gtest.h>

#include <cstring>

#include "setup/answer.h"

namespace {

// Writes each input to a temporary file, lets read_decimal or read_hex take one answer from it,
// and checks both the answer and the character the stream stands at afterwards. That position
// matters because several answers may share a line.
struct TokenCase {
    const char* input;
    bool hex;
    AnswerStatus status;
    // Signed 16-bit even for hexadecimal answers, so FFFF is expected as -1.
    std::int16_t value;
    // Leading zeros are gone and the case is as typed: 00aBc gives aBc. Of 000 one zero remains.
    const char* digits;  // hexadecimal answers only
    // An accepted token takes one blank with it, a refused one the rest of its line: after 32768 1
    // the next character is the 2 on the second line.
    int next;            // first character the following read sees
};

constexpr auto ACCEPTED = AnswerStatus::accepted;
constexpr auto REFUSED = AnswerStatus::refused;
constexpr auto END = AnswerStatus::end_of_input;

const TokenCase TOKEN_CASES[] = {
    {"42 7", false, ACCEPTED, 42, "", '7'},  // the blank after the token is gone, the next answer stays
    {"  \n\t-17\n", false, ACCEPTED, -17, "", EOF},
    {"+0009", false, ACCEPTED, 9, "", EOF},
    {"-32768", false, ACCEPTED, -32768, "", EOF},
    {"32767", false, ACCEPTED, 32767, "", EOF},
    {"32768 1\n2", false, REFUSED, 0, "", '2'},
    {"-32769\n2", false, REFUSED, 0, "", '2'},
    {"65537\n", false, REFUSED, 0, "", EOF},
    {"12ab 5\n6", false, REFUSED, 0, "", '6'},
    {"ff\n", false, REFUSED, 0, "", EOF},
    {"- 5\n6", false, REFUSED, 0, "", '6'},
    {"", false, END, 0, "", EOF},
    {" \r\n\f\v ", false, END, 0, "", EOF},
    {"0220\n", true, ACCEPTED, 0x220, "220", EOF},
    {"3f8 x", true, ACCEPTED, 0x3f8, "3f8", 'x'},
    {"00aBc", true, ACCEPTED, 0xabc, "aBc", EOF},
    {"FFFF", true, ACCEPTED, -1, "FFFF", EOF},
    {"000", true, ACCEPTED, 0, "0", EOF},
    {"10000\n1", true, REFUSED, 0, "", '1'},
    {"-220\n1", true, REFUSED, 0, "", '1'},
    {"0x220 1\n2", true, REFUSED, 0, "", '2'},
    {"22g\n", true, REFUSED, 0, "", EOF},
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << (c.hex ? "hex " : "decimal ") << testing::PrintToString(c.input); }

class ReadAnswer : public testing::TestWithParam<TokenCase> {};

TEST_P(ReadAnswer, TakesOneToken) {
    const TokenCase& c = GetParam();
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fputs(c.input, in);
    // A stream just written must be repositioned before it is read.
    std::rewind(in);
    const Answer a = c.hex ? read_hex(in) : read_decimal(in);
    const int next = std::getc(in);
    std::fclose(in);
    EXPECT_EQ(a.status, c.status) << c.input;
    EXPECT_EQ(next, c.next) << c.input;
    // Without an accepted answer the value and digits in the table are only fillers and are not
    // compared.
    if (c.status != ACCEPTED) return;
    EXPECT_EQ(a.value, c.value) << c.input;
    if (c.hex) {
        EXPECT_STREQ(a.digits.data(), c.digits) << c.input;
    }
}

INSTANTIATE_TEST_SUITE_P(Tokens, ReadAnswer, testing::ValuesIn(TOKEN_CASES));

}  // namespace
