/*
 * Each refresh is a machine event that books its successor: schedule_at() queues scheduled(),
 * which has hand_on() fill one Refresh for the consumer and then queues the next. refresh_ follows
 * the machine's time and may jump with a seek, while shown_ and sound_frames_ run on across seeks,
 * so the consumer's sound stays continuous. start() has to come first; after end() the queued
 * event does nothing and next() hands on refreshes by hand.
 */
#include "host/session/refresh_sampler.h"

#include <algorithm>

#include "host/screen/scanout.h"
#include "platform/vga.h"

const std::uint8_t* Refresh::text_cells() const {
    return machine.vga.mode() == pc::MODE_GRAPHICS_320X200 ? nullptr : machine.memory.at(pc::TEXT_MEMORY);
}

RefreshSampler::RefreshSampler(pc::Machine& machine, ModuleSong* sound) : machine_(machine) {
    if (sound) track_ = std::make_unique<SoundTrack>(*sound);
    rate_ = track_ ? track_->rate() : SILENT_RATE;
    channels_ = track_ ? track_->channels() : 2;
}

RefreshSampler::~RefreshSampler() = default;

void RefreshSampler::start(std::uint64_t skipped_ns, RefreshConsumer& consumer) {
    skipped_ns_ = skipped_ns;
    while (pc::refresh_start(refresh_) < machine_.now_ns()) ++refresh_;
    first_ = refresh_;
    consumer_ = &consumer;
    if (track_) track_->begin(pc::refresh_start(refresh_));
    schedule_at(pc::refresh_start(refresh_));
}

void RefreshSampler::realign() {
    const std::uint64_t now = machine_.now_ns();
    if (track_) track_->rebase(now, sound_frames_);
    consumer_->arrived();
    at_ns_ = now;
    hand_on();
    // Worked out from now, not left as hand_on() set it, because hand_on() may have raised its
    // start to the first refresh shown.
    refresh_ = refresh_at(now) + 1;
    schedule_at(pc::refresh_start(refresh_));
}

void RefreshSampler::schedule_at(std::uint64_t t_ns) {
    at_ns_ = t_ns;
    // The event keeps its own id, so booking another makes scheduled() ignore this one; without
    // that a seek would leave two chains of refreshes running.
    machine_.schedule(t_ns, [this, id = ++schedule_] { scheduled(id); });
}

void RefreshSampler::end() {
    ended_ = true;
    if (track_) track_->end(machine_.now_ns());
}

void RefreshSampler::next() {
    if (!started()) return;
    at_ns_ = pc::refresh_start(refresh_);
    hand_on();
}

void RefreshSampler::scheduled(unsigned id) {
    if (ended_ || id != schedule_) return;
    hand_on();
    const double speed = watch_ ? watch_->speed() : 1;
    // At speed 1 the refreshes return to the monitor's own grid; at 0.5 the next comes half a
    // refresh of machine time after this one.
    const std::uint64_t next = speed == 1 ? pc::refresh_start(refresh_)
                                          : at_ns_ + static_cast<std::uint64_t>(static_cast<double>(pc::refresh_start(1)) * speed);
    schedule_at(next);
}

void RefreshSampler::hand_on() {
    const std::uint64_t start_ns = std::max(at_ns_, pc::refresh_start(first_));
    Refresh r{machine_};
    r.index = refresh_at(start_ns);
    r.shown = shown_++;
    r.show_ns = start_ns - std::min(skipped_ns_, start_ns);
    r.order = order_;
    // The track reaches the end of this refresh.
    const std::uint64_t until = (r.shown + 1) * rate_ / pc::REFRESH_HZ;
    // Taken from the running total so that rounding never adds up: at 48000 Hz the first refresh
    // ends at frame 685 and the second at 1371, giving 685 and then 686 frames.
    r.frames = static_cast<std::size_t>(until - sound_frames_);
    const bool silent = watch_ && (watch_->paused() || watch_->speed() != 1);
    if (track_ && !silent) {
        // The track was not read during the silence, so it is tied again to this moment at the
        // current frame count.
        if (was_silent_) track_->rebase(start_ns, sound_frames_);
        track_->take(sound_frames_, until, samples_.data());
    } else {
        std::fill_n(samples_.data(), r.frames * channels_, std::int16_t{0});
    }
    was_silent_ = silent;
    sound_frames_ = until;
    r.samples = samples_.data();
    r.rate = rate_;
    r.channels = channels_;
    r.audible = track_ != nullptr;
    refresh_ = r.index + 1;
    consumer_->refresh(r);
}
