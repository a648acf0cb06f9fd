// What a recording shows of its progress on standard error: in a terminal a
// bar on a line of its own, redrawn a few times a second and cleared before
// any text of the intro's; elsewhere (a log, a pipe) a line every few seconds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/screen/show_controls.h"  // clock_text

class Progress {
public:
    Progress();
    // total_ns: the length of the file, end-screen hold included; where: the file.
    void begin(std::uint64_t total_ns, const std::string& where);
    // done_ns of the file made, frames of it so far.
    void update(std::uint64_t done_ns, std::uint64_t frames);
    // Around a text of the intro's, which may share the terminal.
    void before_text();
    void after_text(std::string_view text);
    // Clears the bar before the summary line.
    void end();
    // Wall time since the recording's run began, in s.
    double wall_s() const;

private:
    void draw(std::uint64_t done_ns, std::uint64_t frames, std::uint64_t now);

    bool bar_ = false;
    bool bar_shown_ = false;
    bool at_line_start_ = true;  // the terminal's cursor, as our texts and the intro's left it
    std::uint64_t total_ns_ = 1;
    std::uint64_t wall_start_ns_ = 0;
    std::uint64_t last_ns_ = 0;
};
