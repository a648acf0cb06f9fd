// The terminal front-end. A frame is drawn when the main loop beats (or, in
// a blocking wait such as a fade or the crash report, at a tick of machine
// time) once its slot of 1/fps has come and the last frame has gone out
// whole: a slow terminal gets fewer frames, never a queue of old ones. In
// real time the guest is paced to those slots; in virtual time the machine
// is held to the wall clock, so the show plays at its own speed.
#include "host/terminal/terminal_frontend.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "host/files/say.h"
#include "host/screen/key_map.h"
#include "host/terminal/colour_depth.h"
#include "host/screen/scanout.h"
#include "host/screen/show_display.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_session.h"

namespace {

// A main loop that has not beaten for this long (machine time) is inside a
// blocking wait; the ticks then draw and read the keys.
constexpr std::uint64_t HEARTBEAT_GONE_NS = 100 * pc::NS_PER_MS;

class TerminalFrontend final : public Frontend {
public:
    TerminalFrontend(pc::Machine& machine, const TerminalSettings& settings)
        : machine_(machine), encoder_(settings.colours), interval_ns_(pc::NS_PER_SECOND / settings.fps),
          settings_(settings) {}

    bool open(std::string& error) {
        ColourDepth depth{settings_.colours, "--colours"};
        const bool announced = !settings_.ask_colours || colour_depth_announced(depth);
        if (!session_.open(error)) return false;
        if (!announced) depth = ask_colour_depth(session_);
        encoder_ = CellEncoder(depth.form);
        if (settings_.verbose) {
            say("terminal: %s (%s)\n", depth.form == ColourForm::true_colour ? "24-bit colour" : "256 colours",
                depth.why.c_str());
        }
        lay_out();
        return true;
    }

    void heartbeat() override {
        if (!session_.is_open()) return;
        if (!ticking_) start_ticks();
        in_heartbeat_ = true;
        serve();
        pace();
        in_heartbeat_ = false;
        last_heartbeat_ns_ = machine_.now_ns();
    }

    // Paused: the keys, and the display drawn again when it changes.
    bool held() override {
        if (session_.is_open()) {
            next_frame_ns_ = 0;  // machine time stands: the display's changes go out at once
            serve();
            sleep_until(pc::steady_ns() + interval_ns_);
        }
        return true;
    }

    void finish() override { session_.close(); }

private:
    void start_ticks() {
        ticking_ = true;
        machine_origin_ns_ = machine_.now_ns();
        wall_origin_ns_ = pc::steady_ns();
        schedule_tick(machine_origin_ns_ + interval_ns_);
    }

    void schedule_tick(std::uint64_t t_ns) {
        machine_.schedule(t_ns, [this] { tick(); });
    }

    void tick() {
        if (!session_.is_open()) return;
        const std::uint64_t now = machine_.now_ns();
        schedule_tick(now + interval_ns_);
        if (now - last_heartbeat_ns_ >= HEARTBEAT_GONE_NS) serve();
        if (machine_.clock.is_virtual()) hold_to_wall_clock();
    }

    // Keys, a new size, the rest of the last frame, and the next frame when it is due.
    void serve() {
        if (session_.take_resized()) lay_out();
        if (session_.take_redraw()) lay_out();
        read_keys();
        send();
        const std::uint64_t now = machine_.now_ns();
        if (sent_ < frame_.size() || now < next_frame_ns_) return;
        const std::uint64_t refresh = refresh_at(now);
        const ScreenStamp stamp = screen_stamp(machine_, refresh);
        if (controls_) {
            std::string display = display_key(controls_->status());
            if (display != shown_display_) {
                shown_display_ = std::move(display);
                encoder_.set_overlay(overlay_lines(controls_->status()));
                dirty_ = true;
            }
        }
        if (!dirty_ && stamp == shown_) return;
        shown_ = stamp;
        dirty_ = false;
        next_frame_ns_ = (now / interval_ns_ + 1) * interval_ns_;
        frame_.clear();
        encoder_.encode(machine_, refresh, frame_);
        sent_ = 0;
        send();
    }

    void lay_out() {
        int columns = 0, rows = 0;
        session_.size(columns, rows);
        encoder_.set_size(columns, rows);
        frame_.reserve(encoder_.most_bytes());
        dirty_ = true;
    }

    void send() {
        if (sent_ >= frame_.size()) return;
        const long n = session_.write_some(frame_.data() + sent_, frame_.size() - sent_);
        // A terminal that is gone takes nothing more; its hang-up ends the program.
        sent_ = n < 0 ? frame_.size() : sent_ + static_cast<std::size_t>(n);
    }

    void pace() {
        if (machine_.clock.is_virtual()) {
            hold_to_wall_clock();
            return;
        }
        // Like a monitor's refresh: a main loop that drew waits for the next slot.
        const std::uint64_t writes = machine_.vga.video_writes();
        if (writes == paced_writes_) return;
        paced_writes_ = writes;
        const std::uint64_t now = machine_.now_ns();
        sleep_until(pc::steady_ns() + ((now / interval_ns_ + 1) * interval_ns_ - now));
    }

    void hold_to_wall_clock() {
        sleep_until(wall_origin_ns_ + (machine_.now_ns() - machine_origin_ns_));
    }

    // A seek or a pause has moved the machine's time away from the wall's:
    // held to the wall from here on.
    void time_moved() override {
        machine_origin_ns_ = machine_.now_ns();
        wall_origin_ns_ = pc::steady_ns();
    }

    // The display's band over the last row, the help's lines above it.
    static std::vector<std::string> overlay_lines(const ShowStatus& status) {
        std::vector<std::string> lines;
        if (!status.display) return lines;
        if (status.help) lines.assign(help_lines().begin(), help_lines().end());
        std::string band(1, ' ');
        band += display_line(status);
        lines.push_back(std::move(band));
        return lines;
    }

    // Sleeps, taking the keys typed meanwhile and sending the rest of the
    // frame as fast as the terminal takes it.
    void sleep_until(std::uint64_t wall_target_ns) {
        for (std::uint64_t now = pc::steady_ns(); now < wall_target_ns; now = pc::steady_ns()) {
            // A lone Escape is told once its short wait is over.
            const std::uint64_t wait = wall_target_ns - now;
            session_.wait(decoder_.waiting() ? std::min(wait, LONE_ESCAPE_NS) : wait, sent_ < frame_.size());
            read_keys();
            send();
        }
    }

    void read_keys() {
        std::array<unsigned char, 256> bytes{};
        TerminalKeys keys;
        const std::uint64_t now = pc::steady_ns();
        for (std::size_t n; (n = session_.read_some(bytes.data(), bytes.size())) > 0;) {
            for (std::size_t i = 0; i < n; ++i) decoder_.feed(bytes[i], now, keys);
        }
        decoder_.expire(now, keys);
        for (const TerminalKey& key : keys) press(key);
    }

    // The make codes now, the break codes after a keyboard's short hold and
    // once the main loop has read the make from port 60h (frames may be
    // longer than the hold); a key typed again meanwhile (the terminal's
    // auto-repeat) stays down.
    void press(const TerminalKey& key) {
        if (controls_ && !machine_.in_cpu_event()) {
            const KeyCodes make = pc_key_codes(key.key, false);
            const ControlKey control = control_for_make(make.begin(), make.count, key.ctrl, key.shift);
            if (control.control != Control::none) {
                controls_->take(control);
                return;
            }
        }
        if (key.ctrl) feed(pc_key_codes(SDL_SCANCODE_LCTRL, false));
        if (key.shift) feed(pc_key_codes(SDL_SCANCODE_LSHIFT, false));
        feed(pc_key_codes(key.key, false));
        const std::uint32_t press = ++presses_[static_cast<std::size_t>(key.key)];
        // Pressed in the heartbeat, this very read returns the make; else the next one.
        const std::uint64_t read = machine_.port_reads(pc::KEYBOARD_DATA_PORT) + (in_heartbeat_ ? 0 : 1);
        release_later(key, press, read, machine_.now_ns() + KEY_HOLD_MS * pc::NS_PER_MS);
    }

    void release_later(const TerminalKey& key, std::uint32_t press, std::uint64_t read, std::uint64_t t_ns) {
        machine_.schedule(t_ns, [this, key, press, read] {
            if (machine_.port_reads(pc::KEYBOARD_DATA_PORT) <= read) {
                release_later(key, press, read, machine_.now_ns() + pc::NS_PER_MS);
                return;
            }
            if (presses_[static_cast<std::size_t>(key.key)] == press) feed(pc_key_codes(key.key, true));
            if (key.shift) feed(pc_key_codes(SDL_SCANCODE_LSHIFT, true));
            if (key.ctrl) feed(pc_key_codes(SDL_SCANCODE_LCTRL, true));
        });
    }

    void feed(const KeyCodes& codes) {
        for (std::uint8_t c : codes) settings_.key(c);
    }

    pc::Machine& machine_;
    TerminalSession session_;
    CellEncoder encoder_;
    TerminalKeyDecoder decoder_;
    std::uint64_t interval_ns_;
    TerminalSettings settings_;
    std::string frame_;       // the escape sequences of the last frame
    std::size_t sent_ = 0;    // how much of it the terminal has taken
    std::uint64_t next_frame_ns_ = 0;
    ScreenStamp shown_;
    bool dirty_ = true;
    bool ticking_ = false;
    bool in_heartbeat_ = false;
    std::uint64_t machine_origin_ns_ = 0, wall_origin_ns_ = 0;
    std::uint64_t last_heartbeat_ns_ = 0;  // machine time
    std::uint64_t paced_writes_ = 0;
    std::string shown_display_;
    std::array<std::uint32_t, SDL_NUM_SCANCODES> presses_{};
};

}  // namespace

bool terminal_attached() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

std::unique_ptr<Frontend> make_terminal_frontend(pc::Machine& machine, const TerminalSettings& settings,
                                                 std::string& error) {
    auto frontend = std::make_unique<TerminalFrontend>(machine, settings);
    if (!frontend->open(error)) return nullptr;
    return frontend;
}
