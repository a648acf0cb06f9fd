/*
 * Turns a module file into a stream of 16-bit frames and works out from a log of rendered ticks
 * which order is being heard. After load and start, the stream is driven either by heard, which
 * renders what is due, or by fill, which the device's thread calls; both get their samples from
 * render_tick, and both kinds of poll end in report. Positions are counted in stream frames, and
 * clock times are turned into frames before they are compared. go_live takes lock_ itself, so its
 * callers must not hold it.
 */
#include "host/player/module_song.h"

// libxmp's xmp.h includes <emscripten.h> inside its extern "C" on wasm: it
// must come first, outside.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <xmp.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/clock.h"

namespace {

// libxmp's scan times positions the same at any rate; the lowest is cheapest.
constexpr int SCAN_RATE = 8'000;

xmp_context as_ctx(void* p) { return static_cast<xmp_context>(p); }

// The code is libxmp's negative return value: it is negated to choose the case, but the default
// message shows it with its sign.
std::string load_error(int code) {
    switch (-code) {
        case XMP_ERROR_FORMAT: return "libxmp does not know this format";
        case XMP_ERROR_LOAD: return "libxmp could not load it (a damaged or cut-off module)";
        // Relies on load clearing errno before the call and asking for this text before it frees
        // the context.
        case XMP_ERROR_SYSTEM: return std::strerror(errno);
        default: return "libxmp error " + std::to_string(code);
    }
}

// An order naming a pattern the module does not have: libxmp plays
// nothing there and never leaves it, so the song would not go on.
std::string missing_pattern(xmp_context ctx) {
    xmp_module_info info{};
    xmp_get_module_info(ctx, &info);
    for (int k = 0; k < info.mod->len; ++k) {
        const int pattern = info.mod->xxo[k];
        // Marks of S3M and IT orders: a skip and the song's end.
        if (pattern == 0xFE || pattern == 0xFF) continue;
        // Patterns count from 0, so with 12 patterns 11 is the last one an order may name, and 12
        // is refused.
        if (pattern >= info.mod->pat)
            return "its order " + std::to_string(k) + " names pattern " + std::to_string(pattern) + ", but it has " +
                   std::to_string(info.mod->pat) + (info.mod->pat == 1 ? " pattern" : " patterns") +
                   " (a damaged module)";
    }
    return {};
}

}  // namespace

// The context belongs to this function until the constructor takes it; each failure before that
// frees it, and a module already loaded is released first. On success error is left empty.
std::unique_ptr<ModuleSong> ModuleSong::load(const std::string& path, const ModuleSettings& settings,
                                             std::string& error) {
    xmp_context ctx = xmp_create_context();
    if (!ctx) {
        error = "libxmp could not make a player";
        return nullptr;
    }
    errno = 0;
    const int loaded = xmp_load_module(ctx, path.c_str());
    if (loaded != 0) {
        error = load_error(loaded);
        xmp_free_context(ctx);
        return nullptr;
    }
    if (error = missing_pattern(ctx); !error.empty()) {
        xmp_release_module(ctx);
        xmp_free_context(ctx);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ModuleSong>(new ModuleSong(ctx, settings, path));
}

// Takes over a context that already holds the module. The scan comes last because it needs both
// path_ and orders_.
ModuleSong::ModuleSong(void* context, const ModuleSettings& settings, std::string path)
    : ctx_(context), settings_(settings), path_(std::move(path)) {
    xmp_module_info info{};
    xmp_get_module_info(as_ctx(ctx_), &info);
    orders_ = static_cast<unsigned>(info.mod->len);
    scan_order_starts();
}

// Undoes the set-up in reverse: player, module, context. The device must have stopped calling fill
// by now, since the lock and the buffers go too.
ModuleSong::~ModuleSong() {
    if (started_) xmp_end_player(as_ctx(ctx_));
    xmp_release_module(as_ctx(ctx_));
    xmp_free_context(as_ctx(ctx_));
}

// A second call changes nothing. If libxmp cannot start, started_ stays false, so heard keeps
// returning an empty position and a later call may try again.
void ModuleSong::start(std::uint64_t now_ns) {
    if (started_) return;
    const int format = settings_.mono ? XMP_FORMAT_MONO : 0;
    if (xmp_start_player(as_ctx(ctx_), static_cast<int>(settings_.rate), format) != 0) return;
    // Only a started player takes its settings.
    xmp_set_player(as_ctx(ctx_), XMP_PLAYER_VOLUME, settings_.volume);
    started_ = true;
    start_ns_ = now_ns;
    // While held, the song stays paced even with a device; hold(false) then makes this step.
    if (device_ && !held_) go_live();
}

// Goes back to the state before start, keeping the module, device, sink and hold. The log needs no
// clearing: its readers look back over at most ticks_rendered_ entries, now 0. The lock keeps the
// player from being ended while fill is rendering.
void ModuleSong::rewind() {
    const std::lock_guard guard(lock_);
    if (started_) xmp_end_player(as_ctx(ctx_));
    started_ = false;
    live_ = false;
    ticks_rendered_ = 0;
    frames_rendered_ = 0;
    pending_frames_ = pending_at_ = 0;
    frames_delivered_ = 0;
    last_reported_frame_ = 0;
    reported_order_first_frame_ = 0;
    last_logged_order_ = -1;
}

// The order of the latest tick rendered, from its first tick (which the log
// must still hold), and what has been heard.
SongMark ModuleSong::mark() const {
    const std::lock_guard guard(lock_);
    SongMark m;
    if (!started_ || live_ || ticks_rendered_ == 0) return m;
    const Tick& latest = log_[(ticks_rendered_ - 1) % TICK_LOG];
    const std::uint32_t kept = std::min<std::uint32_t>(ticks_rendered_, TICK_LOG);
    std::uint32_t first = ticks_rendered_ - 1;
    // Walks back until the order changes. With 520 ticks rendered and the order begun at tick 510,
    // back = 10 still finds the order, back = 11 finds tick 509 of another, and first stays 510.
    for (std::uint32_t back = 2; back <= kept; ++back) {
        const Tick& t = log_[(ticks_rendered_ - back) % TICK_LOG];
        if (t.order != latest.order) break;
        first = t.index;
    }
    if (log_[first % TICK_LOG].first_frame != latest.order_first_frame) return m;  // its start has left the log
    if (latest.order_first_frame > last_reported_frame_) return m;  // rendered into an order not yet heard
    m.valid = true;
    // go_back_to reads these words by index, so both must change together. The last logged order
    // is stored plus one, as -1 for "none yet" would not fit an unsigned word.
    m.words = {start_ns_, latest.order, first, latest.order_first_frame, frames_rendered_, last_reported_frame_,
               reported_order_first_frame_, static_cast<std::uint64_t>(last_logged_order_ + 1)};
    return m;
}

// Returns to the order's first tick and renders forward again, because libxmp is positioned by
// order here, not by tick. A sink, if set, gets these ticks again, numbered from the order's first
// frame.
void ModuleSong::go_back_to(const SongMark& m) {
    if (!m.valid) return;
    {
        const std::lock_guard guard(lock_);
        if (!started_ || live_) return;
        start_ns_ = m.words[0];
        xmp_set_position(as_ctx(ctx_), static_cast<int>(m.words[1]));
        // Tick and frame counters go back together, so the ticks rendered again are numbered as
        // they were the first time.
        ticks_rendered_ = static_cast<std::uint32_t>(m.words[2]);
        frames_rendered_ = m.words[3];
        log_.fill(Tick{});
        pending_frames_ = pending_at_ = 0;
        last_reported_frame_ = m.words[5];
        reported_order_first_frame_ = m.words[6];
        last_logged_order_ = static_cast<int>(m.words[7]) - 1;
    }
    render_to(m.words[4]);  // the order's ticks up to where the song was
}

// Only fill looks at this flag; a paced song follows the machine clock regardless.
void ModuleSong::set_paused(bool paused) {
    const std::lock_guard guard(lock_);
    paused_ = paused;
}

// Has an effect only after start, which itself sets the volume from the settings.
void ModuleSong::set_muted(bool muted) {
    const std::lock_guard guard(lock_);
    if (started_) xmp_set_player(as_ctx(ctx_), XMP_PLAYER_VOLUME, muted ? 0 : settings_.volume);
}

// libxmp's factor stretches time, so it is the inverse: speed 2 passes 0.5, and a tick of 960
// frames becomes 480. speed must not be 0. A tick already in pending_ keeps its length.
bool ModuleSong::set_speed(double speed) {
    const std::lock_guard guard(lock_);
    return started_ && xmp_set_tempo_factor(as_ctx(ctx_), 1.0 / speed) == 0;
}

void ModuleSong::hold(bool held) {
    held_ = held;
    // The live_ test keeps a repeated release from handing the song to the device twice.
    if (!held_ && started_ && device_ && !live_) go_live();
}

void ModuleSong::go_live() {
    {
        const std::lock_guard guard(lock_);
        // Delivery continues where the paced run stopped: rendered frames less those still waiting
        // in pending_. After an unheard run of 96,000 frames, the device's first frame is number
        // 96,000.
        frames_delivered_ = frames_rendered_ - (pending_frames_ - pending_at_);
        last_fill_ns_ = pc::steady_ns();
        live_ = true;
    }
    // Called with the lock released, since fill takes it and the device may ask for samples at
    // once.
    device_->play(*this);
}

void ModuleSong::render_tick() {
    xmp_play_frame(as_ctx(ctx_));
    xmp_frame_info fi;
    xmp_get_frame_info(as_ctx(ctx_), &fi);
    const std::size_t channels = settings_.mono ? 1 : 2;
    // buffer_size is in bytes and a sample takes two: 3,840 stereo bytes are 960 frames. The
    // second bound keeps the copy inside pending_, which holds 8,192 stereo or 16,384 mono frames.
    const std::size_t frames = std::min(static_cast<std::size_t>(fi.buffer_size) / (2 * channels),
                                        pending_.size() / channels);
    std::memcpy(pending_.data(), fi.buffer, frames * channels * 2);
    pending_frames_ = frames;
    pending_at_ = 0;
    const Tick* previous = ticks_rendered_ ? &log_[(ticks_rendered_ - 1) % TICK_LOG] : nullptr;
    // A tick in the same order inherits that order's first frame; otherwise the order begins at
    // this tick. An order that follows itself directly therefore counts as one long order.
    const bool same_order = previous && previous->order == fi.pos;
    log_[ticks_rendered_ % TICK_LOG] =
        Tick{frames_rendered_, same_order ? previous->order_first_frame : frames_rendered_, ticks_rendered_,
             static_cast<std::uint8_t>(fi.pos), static_cast<std::uint8_t>(fi.row), fi.time};
    ++ticks_rendered_;
    // Advanced after logging, so the entry holds the frame at which its tick begins.
    frames_rendered_ += frames;
}

// Searches from the newest tick back. With ticks beginning at 0, 960 and 1,920, frame 1,000 gives
// the one at 960. Null when nothing is rendered or the frame is older than the log.
const ModuleSong::Tick* ModuleSong::latest_tick_at(std::uint64_t frame) const {
    const std::uint32_t kept = std::min<std::uint32_t>(ticks_rendered_, TICK_LOG);
    for (std::uint32_t back = 1; back <= kept; ++back) {
        const Tick& t = log_[(ticks_rendered_ - back) % TICK_LOG];
        if (t.first_frame <= frame) return &t;
    }
    return nullptr;
}

SongPosition ModuleSong::report(std::uint64_t frame) {
    frame = std::max(frame, last_reported_frame_);  // what is heard never goes back
    last_reported_frame_ = frame;
    const Tick* t = latest_tick_at(frame);
    if (!t) return {};
    reported_order_first_frame_ = t->order_first_frame;
    if (order_log_ && t->order != last_logged_order_) {
        last_logged_order_ = t->order;
        // For a live song this runs with lock_ held, so the callback must not call members that
        // take it, such as mark or order_began_ns.
        order_log_(t->order, t->row, t->libxmp_ms, t->order_first_frame * 1000 / settings_.rate);
    }
    // Ticks are reported counting from 1, though the log's index starts at 0.
    return {t->order, t->index + 1};
}

SongPosition ModuleSong::heard(std::uint64_t now_ns) {
    if (!started_ || now_ns < start_ns_) return {};
    if (live_) {
        const std::lock_guard guard(lock_);
        // The steady clock is used here, not now_ns, because it is what fill stamps last_fill_ns_
        // with.
        const std::uint64_t since_fill = pc::steady_ns() - last_fill_ns_;
        const std::uint64_t leaving = frames_delivered_ + pc::periods_at(since_fill, settings_.rate);
        const std::uint64_t buffered = device_->buffer_frames();
        // What is heard lags what was delivered by one buffer. With 10,000 frames delivered, a
        // buffer of 2,048 and 480 frames' time since the last fill, frame 8,432 is heard. If
        // callbacks stall, the result stops at 10,000; at the very start it stays 0 instead of
        // wrapping below zero.
        return report(std::min(leaving, frames_delivered_ + buffered) - std::min(leaving, std::uint64_t{buffered}));
    }
    // Paced: every tick that has begun by now is rendered and heard.
    const std::uint64_t frame = pc::periods_at(now_ns - start_ns_, settings_.rate);
    // Frames count from 0, so for frame 960 to exist the stream must hold 961; with ticks of 960
    // that takes a second tick.
    render_to(frame + 1);
    return report(frame);
}

void ModuleSong::render_to(std::uint64_t frames) {
    // Once live, the device's callback alone may advance the stream.
    if (!started_ || live_) return;
    while (frames_rendered_ < frames) {
        const std::uint64_t first = frames_rendered_;
        render_tick();
        if (sink_) sink_(first, pending_.data(), pending_frames_);
        // The whole tick counts as used, so fill starts with a fresh one when the song goes live.
        pending_at_ = pending_frames_;
    }
}

void ModuleSong::fill(std::int16_t* out, std::size_t frames) {
    const std::lock_guard guard(lock_);
    const std::size_t channels = settings_.mono ? 1 : 2;
    if (!live_ || paused_) {
        // Held still, or run unheard by the machine's thread: silence, and
        // nothing of the song is used up.
        std::fill_n(out, frames * channels, std::int16_t{0});
        // Keeps silent time from being counted by heard as frames of the song played since the
        // last fill.
        last_fill_ns_ = pc::steady_ns();
        return;
    }
    std::size_t done = 0;
    while (done < frames) {
        // Ticks and device buffers differ in length, so a tick may span calls. For a buffer of
        // 1,024 and ticks of 960, the first call takes one tick and 64 frames of the next, leaving
        // 896 for the following call.
        if (pending_at_ == pending_frames_) render_tick();
        const std::size_t n = std::min(frames - done, pending_frames_ - pending_at_);
        std::memcpy(out + done * channels, pending_.data() + pending_at_ * channels, n * channels * 2);
        pending_at_ += n;
        done += n;
    }
    frames_delivered_ += frames;
    last_fill_ns_ = pc::steady_ns();
}

// Counted from stream frame 0, not in machine time: an order beginning at frame 96,000 gives two
// seconds at 48 kHz.
std::uint64_t ModuleSong::order_began_ns() const {
    const std::lock_guard guard(lock_);
    return reported_order_first_frame_ * 1'000'000'000 / settings_.rate;
}

// Empty both for an order past the end and for one the scan did not reach.
std::optional<std::uint64_t> ModuleSong::order_start_ms(unsigned order) const {
    if (order >= order_starts_ms_.size()) return std::nullopt;
    return order_starts_ms_[order];
}

// libxmp's own scan of the song, once at the load: the time at which it puts
// each position (none for a position it does not reach).
void ModuleSong::scan_order_starts() {
    order_starts_ms_.assign(orders_, std::nullopt);
    // A second context, so that jumping about leaves the one that plays untouched. If any step
    // fails, the starts simply stay empty and the song can still play.
    xmp_context scan = xmp_create_context();
    if (!scan) return;
    if (xmp_load_module(scan, path_.c_str()) == 0) {
        if (xmp_start_player(scan, SCAN_RATE, XMP_FORMAT_MONO) == 0) {
            for (unsigned order = 0; order < orders_; ++order) {
                xmp_set_position(scan, static_cast<int>(order));
                xmp_play_frame(scan);
                xmp_frame_info fi;
                xmp_get_frame_info(scan, &fi);
                // libxmp may land on another position than the one asked for; its time would then
                // belong to the wrong order, so none is kept.
                if (fi.pos == static_cast<int>(order)) order_starts_ms_[order] = static_cast<std::uint64_t>(fi.time);
            }
            xmp_end_player(scan);
        }
        xmp_release_module(scan);
    }
    xmp_free_context(scan);
}

