// What the screen shows now: the indexed graphics screen, or the text
// screen's characters (the screenshots' content, and the web page's).
#include "host/screen/screenshot.h"
#include "host/screen/scanout.h"
#include "platform/cp437.h"

IndexedImage capture_graphics(const pc::Machine& machine) {
    IndexedImage image;
    scan_out_graphics(machine, 1, image);
    return image;
}

std::string capture_text(const pc::Machine& machine) {
    std::string text;
    const std::uint8_t* cells = machine.memory.at(pc::TEXT_MEMORY);
    for (int row = 0; row < pc::TEXT_ROWS; ++row) {
        for (int column = 0; column < pc::TEXT_COLUMNS; ++column) {
            text += pc::cp437_to_utf8(cells[(row * pc::TEXT_COLUMNS + column) * 2]);
        }
        text += '\n';
    }
    return text;
}
