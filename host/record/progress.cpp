/*
 * Times progress reports by the steady clock and prints each as a bar or a plain line. begin
 * chooses the form, sets the total and restarts the clock, so it comes before update, which drops
 * calls that come too soon and hands the rest to draw. before_text and after_text go around other
 * output: the first wipes the bar, the second notes where the cursor was left, which the next bar
 * and end rely on.
 */
#include "host/record/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "host/files/say.h"
#include "platform/clock.h"

namespace {

constexpr std::uint64_t BAR_EVERY_NS = 100'000'000;
constexpr std::uint64_t LINE_EVERY_NS = 5'000'000'000;
constexpr int BAR_WIDTH = 30;

}  // namespace

// Until begin, the wall time counts from the recorder's making.
Progress::Progress() : wall_start_ns_(pc::steady_ns()) {}

void Progress::begin(std::uint64_t total_ns, const std::string& where) {
    // At least 1, because draw divides by it.
    total_ns_ = std::max<std::uint64_t>(total_ns, 1);
    bar_ = isatty(STDERR_FILENO) != 0;
    wall_start_ns_ = pc::steady_ns();
    last_ns_ = wall_start_ns_;
    // At once what is recorded and how long the file is: the first bar, or a line.
    if (bar_) {
        draw(0, 0, wall_start_ns_);
    } else {
        say("recording %s of the show to %s\n", clock_text(total_ns_).c_str(), where.c_str());
    }
}

double Progress::wall_s() const { return static_cast<double>(pc::steady_ns() - wall_start_ns_) / 1e9; }

void Progress::update(std::uint64_t done_ns, std::uint64_t frames) {
    const std::uint64_t now = pc::steady_ns();
    if (now - last_ns_ < (bar_ ? BAR_EVERY_NS : LINE_EVERY_NS)) return;
    last_ns_ = now;
    // A position past the expected total is held at it, so the percentage stops at 100.
    draw(std::min(done_ns, total_ns_), frames, now);
}

void Progress::draw(std::uint64_t done_ns, std::uint64_t frames, std::uint64_t now) {
    const double wall_s = static_cast<double>(now - wall_start_ns_) / 1e9;
    // begin draws with now equal to the start, so the first bar has no elapsed time to divide by.
    const double speed = wall_s > 0 ? static_cast<double>(done_ns) / 1e9 / wall_s : 0.0;
    const int percent = static_cast<int>(done_ns * 100 / total_ns_);
    if (!bar_) {
        say("recording: %s of %s (%d%%), %.1fx real time\n", clock_text(done_ns).c_str(),
            clock_text(total_ns_).c_str(), percent, speed);
        return;
    }
    // Rounds down, as the percentage does: 45 s of 60 s is 75% and 22 of 30 cells.
    const int filled = static_cast<int>(done_ns * BAR_WIDTH / total_ns_);
    char bar[BAR_WIDTH + 1];
    for (int i = 0; i < BAR_WIDTH; ++i) bar[i] = i < filled ? '#' : '-';
    bar[BAR_WIDTH] = '\0';
    // A text of the intro's without a line end keeps its line.
    std::fprintf(stderr, "%s\rrecording [%s] %3d%%  %s of %s  %llu frames  %.1fx \033[K", at_line_start_ ? "" : "\n",
                 bar, percent, clock_text(done_ns).c_str(), clock_text(total_ns_).c_str(),
                 static_cast<unsigned long long>(frames), speed);
    std::fflush(stderr);
    at_line_start_ = true;
    bar_shown_ = true;
}

void Progress::before_text() {
    if (!bar_shown_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    bar_shown_ = false;
}

void Progress::after_text(std::string_view text) {
    // An empty text moves no cursor, so the earlier state stands.
    if (!text.empty()) at_line_start_ = text.back() == '\n';
}

void Progress::end() {
    before_text();
    if (bar_ && !at_line_start_) std::fputc('\n', stderr);
    at_line_start_ = true;
}
