// Where the web program's refreshes go: the page (a canvas and Web Audio,
// paced against the audio clock) or, under node, the checks' files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/screen/indexed_image.h"
#include "host/screen/show_controls.h"
#include "host/watch/chapters.h"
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
    double time_ms = 0;      // its show time, from the start of order 0 (the clock of seeks)
    const ShowStatus* status = nullptr;  // the viewer's controls and display
};

// What the page asks of the show: window.velkorin's pause(), play(), seek(),
// speed and muted.
enum class PageCommand { none, pause, play, seek, speed, mute, unmute };

class Presenter {
public:
    virtual ~Presenter() = default;
    // The first order to be shown has been reached at skipped_ns.
    virtual void begin(pc::Machine& /*machine*/, std::uint64_t /*skipped_ns*/) {}
    virtual void present(const ShownRefresh& refresh) = 0;
    // The next key byte for the keyboard at this time from the first order
    // shown (refreshes presented, whatever the seeks), or -1.
    virtual int key(std::uint64_t /*run_ms*/) { return -1; }
    // A person can resume a paused show here.
    virtual bool takes_keys() const { return false; }
    // The show's chapters and length, once known.
    virtual void plan(const ShowPlan& /*plan*/) {}
    // The next command, with its value (ms, a speed), or none.
    virtual PageCommand command(double& /*value*/) { return PageCommand::none; }
    // One refresh while the show is held: the status told, the thread given
    // back to the browser for about a refresh.
    virtual void held(const ShowStatus& /*status*/) {}
    // Paused or playing from now on: the sound stops or goes on at once.
    virtual void set_paused(bool /*paused*/) {}
    // A seek has arrived: what was produced ahead of it is dropped.
    virtual void flush() {}
    // The show time of the frame on the screen now, -1 when none is.
    virtual double shown_ms() const { return -1; }
    // The program has ended with code; the last refresh is presented.
    // Returns the run's exit code: code, or a failure of the presenter's own.
    virtual int finish(int code) { return code; }
};
