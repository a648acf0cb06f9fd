#include "setup/dialogue.h"

#include <unistd.h>

#include <cstring>

#include "setup/answer.h"
#include "setup/config_file.h"

SetupAnswers setup_answers;

namespace {

constexpr std::string_view HEADER = "; Iguana's DemoVT config file for Orrowind - Final version.\n\n";
constexpr std::string_view MENU =
    "Orrowind setup utility Version 1.0b\n"
    "\n"
    "This intro requires 600k base mem, if the DemoVT box comes up, and you get\n"
    "put straight back to dos, then you will need to free up more memory!\n"
    "If you have any major problems with the music, please contact us.\n"
    "If you are using a sound-blaster card, and the demo is running too slowly,\n"
    "either select No sound, or change the /f:22050 line in orrow.cfg to a lower\n"
    "number ie. /f:8000. Hope you like the intro !\n"
    "\n"
    "Soundcards supported :\n"
    "1) Gravis ultrasound (stereo)\n"
    "2) Soundblaster Pro (stereo)\n"
    "3) Soundblaster (mono)\n"
    "4) No sound\n";
constexpr const char* MENU_PROMPT = "Please enter (1,2,3,4) according to your choice : ";
constexpr const char* PORT_PROMPT = "Please enter soundcard PORT (in hex) : ";
constexpr const char* IRQ_PROMPT = "Please enter soundcard IRQ : ";
constexpr const char* DMA_PROMPT = "Please enter DMA channel : ";
constexpr const char* COM_PROMPT = "Do you want demoVT to use COM1 or COM2 for timing (1,2) : ";
constexpr std::string_view TRAILER = "\n/v:127\n\nmorvtune.mod  /sh:velkorin.dat\n\n; End of config file";

constexpr const char* USAGE =
    "Usage: velkoset\n"
    "Asks for the sound card and writes ORROW.CFG, the DemoVT configuration file,\n"
    "in the current folder.\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

struct Console {
    std::FILE* in;
    std::FILE* out;
};

// Shows the prompt, visible before the answer is typed, until an answer is
// taken. False when the input ended first.
bool ask(const Console& console, const char* prompt, Answer (*read)(std::FILE*), Answer& answer) {
    do {
        std::fputs(prompt, console.out);
        std::fflush(console.out);
        answer = read(console.in);
    } while (answer.status == AnswerStatus::refused);
    return answer.status == AnswerStatus::accepted;
}

void write_number(const char* label, std::int16_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%s%d", label, value);
    config_write(text);
}

std::string_view device_text(std::int16_t sndcrd) {
    switch (sndcrd) {
    case 1: return gravis;
    case 2: return sbpro;
    case 3: return sbmono;
    default: return silence;
    }
}

// The menu and the questions; each answer goes to the file as soon as it is
// read. False when the input ended first.
bool run_dialogue(const Console& console) {
    SetupAnswers& a = setup_answers;
    const bool terminal = isatty(fileno(console.out)) != 0;
    while (a.sndcrd < 1 || a.sndcrd > 4) {
        if (terminal) std::fputs("\x1b[2J\x1b[H", console.out);
        std::fwrite(MENU.data(), 1, MENU.size(), console.out);
        std::fputs(MENU_PROMPT, console.out);
        std::fflush(console.out);
        const Answer answer = read_decimal(console.in);
        if (answer.status == AnswerStatus::end_of_input) return false;
        if (answer.status == AnswerStatus::accepted) a.sndcrd = answer.value;
    }
    config_write(device_text(a.sndcrd));

    Answer answer;
    if (a.sndcrd != 4) {
        if (!ask(console, PORT_PROMPT, read_hex, answer)) return false;
        a.port = answer.value;
        config_write("/port:$");
        config_write(answer.digits.data());
        if (!ask(console, IRQ_PROMPT, read_decimal, answer)) return false;
        a.irq = answer.value;
        write_number("\n/irq:", a.irq);
    }
    if (a.sndcrd == 2 || a.sndcrd == 3) {
        if (!ask(console, DMA_PROMPT, read_decimal, answer)) return false;
        a.dma = answer.value;
        write_number("\n/dma:", a.dma);
        config_write("\n/f:22050");
    }
    if (a.sndcrd == 4) {
        if (!ask(console, COM_PROMPT, read_decimal, answer)) return false;
        a.port = answer.value;
        if (a.port == 1) config_write("/port:$3f8\n/irq:4");
        if (a.port == 2) config_write("/port:$2f8\n/irq:3");
    }
    config_write(TRAILER);
    return true;
}

}  // namespace

int velkoset_main(int argc, const char* const argv[], std::FILE* console_in, std::FILE* console_out,
                  std::FILE* console_err) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, console_out);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("velkoset 1.0b\n", console_out);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(console_err, "velkoset: unknown argument '%s' (try --help)\n", argv[1]);
        return 2;
    }

    if (!config_open()) {
        std::fputs("Cannot open input file.\n", console_err);
        return 1;
    }
    config_write(HEADER);
    setup_answers = SetupAnswers{};
    if (!run_dialogue({console_in, console_out})) {
        config_abandon();
        std::fputs("velkoset: end of input; ORROW.CFG not written.\n", console_err);
        return 1;
    }
    return config_commit(console_err) ? 0 : 1;
}
