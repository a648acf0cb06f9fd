// The texts velkoset must produce, written out byte for byte.
#pragma once
#include <string>

// Lines of the configuration file end in CR LF; the second pair makes the blank line and lets the
// device line start at once.
inline const std::string HEADER = "; Iguana's DemoVT config file for Orrowind - Final version.\r\n\r\n";
// Starts without a line break of its own, so the text before it must end with CR LF. The last line
// has none.
inline const std::string TRAILER = "/v:127\r\n\r\nmorvtune.mod  /sh:velkorin.dat\r\n\r\n; End of config file";

// A file for choices 1 to 3: the device line, port and IRQ, and for 2 and 3
// the DMA and frequency lines.
inline std::string card_file(const std::string& device, const std::string& port, const std::string& irq,
                             const std::string& dma = "") {
    // device brings its own switch and gets a space before CR LF: "/d:gus", "240", "5" give
    // "/d:gus \r\n/port:$240\r\n/irq:5\r\n".
    std::string text = HEADER + device + " \r\n/port:$" + port + "\r\n/irq:" + irq + "\r\n";
    // Both lines depend on dma alone, and the frequency is fixed.
    if (!dma.empty()) text += "/dma:" + dma + "\r\n/f:22050\r\n";
    return text + TRAILER;
}

inline const std::string MENU =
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
// The prompts end in a space, not a line break. The break tests also wait for these exact texts,
// so a wrong one would never be found in the output.
inline const std::string MENU_PROMPT = "Please enter (1,2,3,4) according to your choice : ";
inline const std::string PORT_PROMPT = "Please enter soundcard PORT (in hex) : ";
inline const std::string IRQ_PROMPT = "Please enter soundcard IRQ : ";
inline const std::string DMA_PROMPT = "Please enter DMA channel : ";
inline const std::string COM_PROMPT = "Do you want demoVT to use COM1 or COM2 for timing (1,2) : ";

// Starts unlike HEADER, so a comparison tells a kept file from a rewritten one.
inline const std::string OLD_FILE = "; an earlier configuration\r\n/d:gus \r\n";
