/*
 * Runs the intro on a virtual machine and cuts its run into refreshes for a presenter.
 * run_web_show() picks the song, boots the machine and hooks the player's order changes; when the
 * wanted order begins, Refreshes starts sampling. From then on a scheduled event gathers picture,
 * samples and keys at a refresh boundary, hands them over and schedules the next one. When the
 * program ends, finish() presents one last refresh and lets the presenter settle the exit code.
 */
#include "host/web/web_show.h"

#include <algorithm>
#include <array>
#include <memory>

#include "host/files/say.h"
#include "host/player/player_setup.h"
#include "host/player/resident_player.h"
#include "host/player/sound_track.h"
#include "host/screen/scanout.h"
#include "intro/show/show.h"
#include "platform/exit_codes.h"
#include "system/standard_handles.h"

namespace {

constexpr std::uint32_t SILENT_RATE = 48'000;  // the clock of a show without sound
// In frames, not samples: this bounds what present() puts in samples_, which has room for two
// channels.
constexpr std::size_t REFRESH_FRAMES_MAX = 4096;  // more than one refresh at any mixing rate

// The monitor and the speakers, sampled at each refresh boundary from the
// first order shown on, as the recorder samples them.
class Refreshes {
public:
    // A null sound means a silent show: there is no track, and the samples are zeros at
    // SILENT_RATE in stereo.
    Refreshes(pc::Machine& machine, Presenter& presenter, ModuleSong* sound)
        : machine_(machine), presenter_(presenter) {
        if (sound) track_ = std::make_unique<SoundTrack>(*sound);
        rate_ = track_ ? track_->rate() : SILENT_RATE;
        channels_ = track_ ? track_->channels() : 2;
    }

    // The first order shown began at skipped_ns (the show's times count from
    // there); the refreshes are sampled from now on, as a recording's are.
    void start(std::uint64_t skipped_ns) {
        skipped_ns_ = skipped_ns;
        while (pc::refresh_start(refresh_) < machine_.now_ns()) ++refresh_;
        // By now refresh_ is the first boundary not yet past, so sampling never begins in the
        // machine's past. Setting first_ is also what makes started() true.
        first_ = refresh_;
        if (track_) track_->begin(pc::refresh_start(refresh_));
        presenter_.begin(machine_, skipped_ns);
        // The event holds this object's address, so the object must stay in place while the
        // machine runs.
        machine_.schedule(pc::refresh_start(refresh_), [this] { sample(); });
    }

    // After the program's end: its last screen, with silence.
    int finish(int code) {
        if (track_) track_->end(machine_.now_ns());
        // sample() has already moved refresh_ on, so this is the refresh after the last one
        // presented, not a repeat. If the wanted order never came, there is nothing to present,
        // but the presenter still gets its finish().
        if (started()) present(refresh_);
        return presenter_.finish(code);
    }

    bool started() const { return first_ != NOT_STARTED; }
    void set_order(std::uint8_t order) { order_ = order; }

private:
    static constexpr std::uint64_t NOT_STARTED = UINT64_MAX;

    void sample() {
        present(refresh_);
        ++refresh_;
        // Scheduling the next boundary from here keeps a single refresh event pending at a time.
        machine_.schedule(pc::refresh_start(refresh_), [this] { sample(); });
    }

    void present(std::uint64_t refresh) {
        const std::uint64_t shown = refresh - first_;
        ShownRefresh r;
        r.shown = shown;
        // The times are unsigned; the min gives 0 instead of a huge number should the boundary lie
        // before skipped_ns.
        r.show_ns = pc::refresh_start(refresh) - std::min(skipped_ns_, pc::refresh_start(refresh));
        // The end is worked out from the total, not by adding a rounded length, so rounding never
        // builds up. At 48000 Hz and 70 refreshes a second the ends are 685, 1371 and 2057, giving
        // 685, 686 and 686 frames, and after seven refreshes exactly 4800.
        const std::uint64_t until = (shown + 1) * rate_ / pc::REFRESH_HZ;
        r.frames = static_cast<std::size_t>(std::min<std::uint64_t>(until - sound_frames_, REFRESH_FRAMES_MAX));
        if (track_) {
            // The ranges follow on from one another, each starting where the last one ended.
            track_->take(sound_frames_, sound_frames_ + r.frames, samples_.data());
        } else {
            std::fill_n(samples_.data(), r.frames * channels_, std::int16_t{0});
        }
        sound_frames_ += r.frames;
        r.samples = samples_.data();
        r.rate = rate_;
        r.channels = channels_;
        scan_out(machine_, refresh, image_);
        r.image = &image_;
        // Stays null in the 320 × 200 mode, which tells the presenter there is no text. Otherwise
        // it points into the machine's own memory, so it shows this refresh only until the machine
        // runs on.
        if (machine_.vga.mode() != pc::MODE_GRAPHICS_320X200) r.text_cells = machine_.memory.at(pc::TEXT_MEMORY);
        r.order = order_;
        // Keys reach the keyboard at the refresh they fall in.
        for (int key = presenter_.key(r.show_ns / pc::NS_PER_MS); key >= 0;
             key = presenter_.key(r.show_ns / pc::NS_PER_MS)) {
            machine_.keyboard.receive(static_cast<std::uint8_t>(key));
        }
        presenter_.present(r);
    }

    pc::Machine& machine_;
    Presenter& presenter_;
    std::unique_ptr<SoundTrack> track_;
    std::uint32_t rate_ = SILENT_RATE;
    std::uint32_t channels_ = 2;
    std::uint64_t skipped_ns_ = 0;
    std::uint64_t refresh_ = 0;
    std::uint64_t first_ = NOT_STARTED;
    std::uint64_t sound_frames_ = 0;
    std::uint8_t order_ = 0;
    IndexedImage image_;
    std::array<std::int16_t, 2 * REFRESH_FRAMES_MAX> samples_{};
};

}  // namespace

int run_web_show(const WebOptions& o, Presenter& presenter) {
    PlayerSetup music;
    if (o.no_player) {
        music.song = std::make_unique<TimingSong>(SHOW_ORDER_MS);
    } else {
        const PlayerRequest request{o.order_ms, {}, o.module, o.mute, o.volume, o.verbose, {}};
        // This return and the one below come before the show, so the presenter gets neither
        // begin() nor finish().
        if (const int code = set_up_player(request, music); code >= 0) return code;
    }
    // The range is tested first, so that order_start_ms() is asked only about orders the song has.
    // The second test catches an order that exists but is never played.
    if (o.start_order >= music.song->orders() || !music.song->order_start_ms(o.start_order)) {
        say("--start-order %u: the song never reaches that order (it has %u)\n", o.start_order,
            music.song->orders());
        return EXIT_USAGE;
    }
    pc::VirtualClock clock(pc::REFRESH_HZ);
    auto machine = std::make_unique<pc::Machine>(clock);
    pc::Machine& m = *machine;
    pc::boot(m);
    // The attachment refers to this local machine, so it is cleared again before the function
    // returns and destroys it.
    pc::attach(&m);
    m.set_text_sink(sys::write_standard_output);
    ResidentPlayer player(m, *music.song);
    if (!o.no_player) player.make_resident();

    // From order 0 unseen (and unheard) up to the first order to be shown.
    auto refreshes = std::make_unique<Refreshes>(m, presenter, music.audible ? music.module : nullptr);
    SongSource& song = *music.song;
    const auto target = static_cast<std::uint8_t>(o.start_order);
    // The order is noted before sampling starts, so the first refresh already carries it. Should
    // the song come back to the target order, started() keeps the count from beginning again.
    player.set_order_hook([&refreshes, &song, target](std::uint8_t order) {
        refreshes->set_order(order);
        if (!refreshes->started() && order == target) refreshes->start(song.order_began_ns());
    });
    // Order 0 has nothing to skip, so sampling is set up before the program runs and the hook
    // later finds it started.
    if (o.start_order == 0) refreshes->start(0);

    // The argument is evaluated first: the whole program runs, with the refresh events firing
    // inside it, and only then does finish() get its code.
    const int code = refreshes->finish(m.run_program(intro_main));
    pc::attach(nullptr);
    return code;
}
