// Where the web program's refreshes go: the page (a canvas and Web Audio,
// paced against the audio clock) or, under node, the checks' files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/screen/indexed_image.h"
#include "platform/machine.h"

// One 1/70 s of the show as the monitor and the speakers give it: the frame
// on the screen at the refresh's start and the sound of the refresh.
struct ShownRefresh {
    std::uint64_t shown = 0;    // refreshes since the first order shown
    std::uint64_t show_ns = 0;  // its start, from the first order shown
    const IndexedImage* image = nullptr;
    const std::uint8_t* text_cells = nullptr;  // text mode: 80 × 25 cells of character and attribute
    const std::int16_t* samples = nullptr;     // frames × channels, interleaved
    std::size_t frames = 0;
    std::uint32_t rate = 0;
    std::uint32_t channels = 2;
    std::uint8_t order = 0;  // the song's order the intro follows
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // The first order to be shown has been reached at skipped_ns.
    virtual void begin(pc::Machine& /*machine*/, std::uint64_t /*skipped_ns*/) {}
    virtual void present(const ShownRefresh& refresh) = 0;
    // The next key byte for the keyboard at this show time, or -1.
    virtual int key(std::uint64_t /*show_ms*/) { return -1; }
    // The program has ended with code; the last refresh is presented.
    // Returns the run's exit code: code, or a failure of the presenter's own.
    virtual int finish(int code) { return code; }
};
