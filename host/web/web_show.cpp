#include "host/web/web_show.h"

#include "host/files/say.h"
#include "host/screen/scanout.h"
#include "host/session/show_session.h"
#include "platform/exit_codes.h"
#include "system/standard_handles.h"

namespace {

// The page pauses on the frame it shows, which the show has run ahead of
// (the sound scheduled ahead): a pause seeks back to it, so that a frame
// step shows the next. Its window.velkorin calls come as commands.
class PageControls final : public ShowControls {
public:
    PageControls(Watch& watch, Presenter& presenter) : watch_(watch), presenter_(presenter) {}

    void take(ControlKey key) override {
        if (key.control == Control::pause && !watch_.paused()) {
            pause();
        } else {
            watch_.take(key);
        }
    }
    ShowStatus status() const override { return watch_.status(); }
    bool wants_program() const override { return watch_.wants_program(); }

    // The commands due now; the page told when the show pauses or plays.
    void poll() {
        double value = 0;
        for (PageCommand c = presenter_.command(value); c != PageCommand::none; c = presenter_.command(value)) {
            obey(c, value);
        }
        if (watch_.paused() != told_paused_) {
            told_paused_ = watch_.paused();
            presenter_.set_paused(told_paused_);
        }
    }

private:
    void pause() {
        watch_.set_paused(true);
        presenter_.set_paused(true);
        told_paused_ = true;
        const double shown = presenter_.shown_ms();
        if (shown >= 0) watch_.seek_ns(static_cast<std::uint64_t>(shown * 1e6));
    }

    void obey(PageCommand command, double value) {
        switch (command) {
        case PageCommand::none: break;
        case PageCommand::pause:
            if (!watch_.paused()) pause();
            break;
        case PageCommand::play: watch_.set_paused(false); break;
        case PageCommand::seek: watch_.seek(static_cast<std::uint64_t>(value > 0 ? value : 0)); break;
        case PageCommand::speed: watch_.set_speed(value); break;
        case PageCommand::mute: watch_.set_muted(true); break;
        case PageCommand::unmute: watch_.set_muted(false); break;
        }
    }

    Watch& watch_;
    Presenter& presenter_;
    bool told_paused_ = false;
};

// Each of the session's refreshes to the presenter, and the presenter's
// keys (a person's, held until read) and commands at the refresh they fall in.
class Presentation final : public RefreshConsumer {
public:
    Presentation(ShowSession& session, Presenter& presenter, PageControls& controls)
        : session_(session), presenter_(presenter), controls_(controls) {}

    void refresh(const Refresh& r) override {
        ShownRefresh shown;
        shown.shown = r.shown;
        shown.show_ns = r.show_ns;
        shown.samples = r.samples;
        shown.frames = r.frames;
        shown.rate = r.rate;
        shown.channels = r.channels;
        scan_out(r.machine, r.index, image_);
        shown.image = &image_;
        shown.text_cells = r.text_cells();
        shown.order = r.order;
        Watch& watch = session_.watch();
        shown.time_ms = static_cast<double>(watch.show_ns()) / 1e6;
        poll();
        status_ = watch.status();  // after the keys and commands just taken
        shown.status = &status_;
        presenter_.present(shown);
        presented_ = true;
    }

    // Keys by the time of the run: refreshes presented, and those the show was held for.
    void poll() {
        const std::uint64_t run_ms = (presented_refreshes_++) * 1000 / pc::REFRESH_HZ;
        for (int key = presenter_.key(run_ms); key >= 0; key = presenter_.key(run_ms)) {
            session_.live_key(static_cast<std::uint8_t>(key));
        }
        controls_.poll();
    }

    void arrived() override { presenter_.flush(); }

    bool presented() const { return presented_; }

private:
    ShowSession& session_;
    Presenter& presenter_;
    PageControls& controls_;
    IndexedImage image_;
    ShowStatus status_;
    std::uint64_t presented_refreshes_ = 0;
    bool presented_ = false;
};

// The show held: the page keeps its keys and commands, and the thread goes
// back to the browser meanwhile; the refreshes, the machine's, wait with it.
class HeldPage final : public Frontend {
public:
    HeldPage(Presenter& presenter, Watch& watch, Presentation& presentation)
        : presenter_(presenter), watch_(watch), presentation_(presentation) {}
    void heartbeat() override {}
    bool held() override {
        presentation_.poll();
        presenter_.held(watch_.status());
        return false;
    }

private:
    Presenter& presenter_;
    Watch& watch_;
    Presentation& presentation_;
};

}  // namespace

int run_web_show(const WebOptions& o, Presenter& presenter) {
    ShowSession session({true, pc::REFRESH_HZ, o.start_order, o.no_player, o.paused, o.verbose});
    if (const int code = session.open_player({o.order_ms, {}, o.module, o.mute, o.volume, o.verbose, {}}); code >= 0) {
        return code;
    }
    if (const int code = session.set_start(o.start); code >= 0) return code;
    if (const std::string late = late_show_time_error(o, session.show_ns() / pc::NS_PER_MS); !late.empty()) {
        say("%s\n", late.c_str());
        return EXIT_USAGE;
    }
    pc::Machine& m = session.build_machine();
    Watch& watch = session.watch();
    m.set_text_sink([&watch](std::string_view text) {
        if (!watch.replaying()) sys::write_standard_output(text);
    });
    PageControls controls(watch, presenter);
    session.set_controls(&controls);
    Presentation presentation(session, presenter, controls);
    session.sample_refreshes(presentation);
    HeldPage held(presenter, watch, presentation);
    // Under node nobody watches: a held show's events come one after another at once.
    watch.set_frontend(&held, !o.page, [&session, &o] { return o.page || session.keys_to_come(); });
    const int code = session.run([&](std::uint64_t skipped_ns) {
        session.press_scripted(o.keys, skipped_ns);
        presenter.begin(m, skipped_ns);
        presenter.plan(watch.plan());
    });
    // Its last screen, with silence.
    session.hold_refresh();
    return presenter.finish(code);
}
