#include "setup/dialogue.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/exit_codes.h"
#include "setup/answer.h"
#include "setup/config_file.h"
#include "system/standard_handles.h"
#include "system/version.h"

SetupAnswers setup_answers;

namespace {

constexpr std::string_view HEADER = "; Iguana's DemoVT config file for Orrowind - Final version.\n\n";
// The menu with the screen clear before it, for a terminal.
constexpr std::string_view CLEAR_SCREEN = "\x1b[2J\x1b[H";
constexpr std::string_view CLEARED_MENU =
    "\x1b[2J\x1b[H"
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
static_assert(CLEARED_MENU.starts_with(CLEAR_SCREEN));
constexpr const char* MENU_PROMPT = "Please enter (1,2,3,4) according to your choice : ";
constexpr const char* PORT_PROMPT = "Please enter soundcard PORT (in hex) : ";
constexpr const char* IRQ_PROMPT = "Please enter soundcard IRQ : ";
constexpr const char* DMA_PROMPT = "Please enter DMA channel : ";
constexpr const char* COM_PROMPT = "Do you want demoVT to use COM1 or COM2 for timing (1,2) : ";
constexpr std::string_view TRAILER = "\n/v:127\n\nmorvtune.mod  /sh:velkorin.dat\n\n; End of config file";

constexpr const char* USAGE =
    "Usage: velkoset\n"
    "Asks for the sound card and writes ORROW.CFG, the DemoVT configuration file,\n"
    "in the current folder, and says where on standard error. An answer that is\n"
    "not understood or out of range is named and asked again.\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit codes:\n"
    "  0  ORROW.CFG written (or --help, --version)\n"
    "  1  ORROW.CFG not written: it cannot be made, the input ended or cannot\n"
    "     be read, or standard output cannot be written; an old one stays\n"
    "  2  an unknown argument\n";

// How the dialogue ended.
enum class DialogueEnd { complete, end_of_input, unreadable, unwritable };

struct Console {
    std::FILE* in;
    std::FILE* out;
    DialogueEnd end = DialogueEnd::complete;
    int error = 0;  // errno of an unreadable input or unwritable output
};

// Writes text and waits until it is out. False, with the reason kept, when
// the console cannot take it.
bool show(Console& console, std::string_view text) {
    const int error = sys::write_checked(console.out, text);
    if (error == 0) return true;
    console.end = DialogueEnd::unwritable;
    console.error = error;
    return false;
}

// What a refused answer is told: the answer as typed, why, and what to type.
using Note = std::array<char, 160>;
void write_refusal(Note& note, const Answer& answer, const char* hint) {
    const char* why = answer.out_of_range ? "is out of range" : "is not understood";
    const char* rest = answer.rest_skipped ? "The rest of that line is skipped too.\n" : "";
    std::snprintf(note.data(), note.size(), "\"%s\" %s: type %s.\n%s", answer.typed.data(), why, hint, rest);
}

// One question: its prompt, how its answer is read, and what to type when
// an answer is refused.
struct Question {
    const char* prompt;
    bool hex;
    AnswerRange range;
    const char* hint;
};

// The card's resources within what the player accepts from ORROW.CFG, so
// that it never refuses a file written here.
constexpr AnswerRange MENU_RANGE{1, 4};
constexpr AnswerRange IRQ_RANGE{0, 15};
constexpr AnswerRange DMA_RANGE{0, 7};

constexpr Question MENU_QUESTION{MENU_PROMPT, false, MENU_RANGE, "1, 2, 3 or 4"};
constexpr Question PORT_QUESTION{PORT_PROMPT, true, {}, "hexadecimal digits, such as 220"};
constexpr Question IRQ_QUESTION{IRQ_PROMPT, false, IRQ_RANGE, "a number from 0 to 15, such as 5"};
constexpr Question DMA_QUESTION{DMA_PROMPT, false, DMA_RANGE, "a number from 0 to 7, such as 1"};
constexpr Question COM_QUESTION{COM_PROMPT, false, {}, "1 or 2"};

// Shows before, a refused answer's note and the prompt, the prompt visible
// before the answer is typed, until an answer is taken. False when the
// dialogue ended first.
bool ask(Console& console, std::string_view before, const Question& question, Answer& answer) {
    Note note{};
    for (;;) {
        if (!show(console, before) || !show(console, note.data()) || !show(console, question.prompt)) return false;
        answer = question.hex ? read_hex(console.in) : read_decimal(console.in, question.range);
        switch (answer.status) {
        case AnswerStatus::accepted: return true;
        case AnswerStatus::refused: write_refusal(note, answer, question.hint); break;
        case AnswerStatus::end_of_input: console.end = DialogueEnd::end_of_input; return false;
        case AnswerStatus::unreadable:
            console.end = DialogueEnd::unreadable;
            console.error = answer.error;
            return false;
        }
    }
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
// read. False when the dialogue ended first.
bool run_dialogue(Console& console) {
    SetupAnswers& a = setup_answers;
    const bool terminal = isatty(fileno(console.out)) != 0;
    const std::string_view menu = terminal ? CLEARED_MENU : CLEARED_MENU.substr(CLEAR_SCREEN.size());
    Answer answer;
    while (a.sndcrd < 1 || a.sndcrd > 4) {
        if (!ask(console, menu, MENU_QUESTION, answer)) return false;
        a.sndcrd = answer.value;
    }
    config_write(device_text(a.sndcrd));

    if (a.sndcrd != 4) {
        if (!ask(console, "", PORT_QUESTION, answer)) return false;
        a.port = answer.value;
        config_write("/port:$");
        config_write(answer.digits.data());
        if (!ask(console, "", IRQ_QUESTION, answer)) return false;
        a.irq = answer.value;
        write_number("\n/irq:", a.irq);
    }
    if (a.sndcrd == 2 || a.sndcrd == 3) {
        if (!ask(console, "", DMA_QUESTION, answer)) return false;
        a.dma = answer.value;
        write_number("\n/dma:", a.dma);
        config_write("\n/f:22050");
    }
    if (a.sndcrd == 4) {
        if (!ask(console, "", COM_QUESTION, answer)) return false;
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
    Console console{console_in, console_out};
    const auto is = [&](const char* long_name, const char* short_name) {
        return argc == 2 && (std::strcmp(argv[1], long_name) == 0 || std::strcmp(argv[1], short_name) == 0);
    };
    const bool help = is("--help", "-h");
    if (help || is("--version", "-V")) {
        if (show(console, help ? USAGE : ORROW_VERSION_LINE("velkoset 1.0b"))) return EXIT_OK;
        std::fprintf(console_err, "velkoset: cannot write to standard output: %s\n", std::strerror(console.error));
        return EXIT_FAILED;
    }
    if (argc > 1) {
        std::fprintf(console_err, "velkoset: unknown argument '%s' (try --help)\n", argv[1]);
        return EXIT_USAGE;
    }

    if (!config_open(console_err)) return EXIT_FAILED;
    config_write(HEADER);
    setup_answers = SetupAnswers{};
    if (run_dialogue(console)) {
        if (!config_commit(console_err)) return EXIT_FAILED;
        // The Sound Blaster's line lowers the player's rate from the 48,000 Hz
        // it mixes at without one: said, so that nobody is surprised.
        const bool sound_blaster = setup_answers.sndcrd == 2 || setup_answers.sndcrd == 3;
        std::fprintf(console_err, "velkoset: wrote %s%s\n", config_path().c_str(),
                     sound_blaster ? "; the player will mix at 22,050 Hz (/f:22050)" : "");
        return EXIT_OK;
    }
    // The input ended or failed at a prompt: the message starts on a line of
    // its own, as if the answer had been ended with Enter. Before the file is
    // abandoned, so that a console gone meanwhile still counts as broken off.
    if (console.end == DialogueEnd::end_of_input || console.end == DialogueEnd::unreadable) show(console, "\n");
    config_abandon();
    switch (console.end) {
    case DialogueEnd::unreadable:
        std::fprintf(console_err, "velkoset: cannot read standard input: %s; %s not written.\n",
                     std::strerror(console.error), CONFIG_NAME);
        break;
    case DialogueEnd::unwritable:
        std::fprintf(console_err, "velkoset: cannot write to standard output: %s; %s not written.\n",
                     std::strerror(console.error), CONFIG_NAME);
        break;
    default: std::fprintf(console_err, "velkoset: end of input; %s not written.\n", CONFIG_NAME); break;
    }
    return EXIT_FAILED;
}
