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
    machine_.schedule(pc::refresh_start(refresh_), [this] { scheduled(); });
}

void RefreshSampler::end() {
    ended_ = true;
    if (track_) track_->end(machine_.now_ns());
}

void RefreshSampler::next() {
    if (started()) hand_on();
}

void RefreshSampler::scheduled() {
    if (ended_) return;
    hand_on();
    machine_.schedule(pc::refresh_start(refresh_), [this] { scheduled(); });
}

void RefreshSampler::hand_on() {
    const std::uint64_t start_ns = pc::refresh_start(refresh_);
    Refresh r{machine_};
    r.index = refresh_;
    r.shown = refresh_ - first_;
    r.show_ns = start_ns - std::min(skipped_ns_, start_ns);
    r.order = order_;
    // The track reaches the end of this refresh.
    const std::uint64_t until = (r.shown + 1) * rate_ / pc::REFRESH_HZ;
    r.frames = static_cast<std::size_t>(until - sound_frames_);
    if (track_) {
        track_->take(sound_frames_, until, samples_.data());
    } else {
        std::fill_n(samples_.data(), r.frames * channels_, std::int16_t{0});
    }
    sound_frames_ = until;
    r.samples = samples_.data();
    r.rate = rate_;
    r.channels = channels_;
    r.audible = track_ != nullptr;
    ++refresh_;
    consumer_->refresh(r);
}
