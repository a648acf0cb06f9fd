// The setup dialogue of velkoset: the menu of sound cards, the questions for
// the card's port, IRQ and DMA channel (or the COM port for timing without
// sound), and ORROW.CFG, the DemoVT configuration file, written from the
// answers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string_view>

// Device lines of the four menu choices; the blank before the line end is
// part of them.
constexpr std::string_view gravis = "/d:gus \n";
constexpr std::string_view sbpro = "/d:dma-sb-stereo \n";
constexpr std::string_view sbmono = "/d:dma-sb-mono \n";
constexpr std::string_view silence = "/d:Silence \n";

struct SetupAnswers {
    std::int16_t sndcrd = 10;  // not a choice, so the menu is shown at least once
    std::int16_t port = 0;     // the card's port; for choice 4 the COM answer
    std::int16_t irq = 0;
    std::int16_t dma = 0;
};
extern SetupAnswers setup_answers;

// The whole program: command line, dialogue on console_in and console_out,
// ORROW.CFG in the current folder. Returns the exit code: 0 after a complete
// dialogue and --help or --version, 1 when ORROW.CFG could not be written or
// the dialogue was broken off (the end of the input, an input that cannot be
// read, an output that cannot be written), 2 for an unknown argument.
int velkoset_main(int argc, const char* const argv[], std::FILE* console_in, std::FILE* console_out,
                  std::FILE* console_err);
