#include "host/web/web_show.h"

#include "host/files/say.h"
#include "host/screen/scanout.h"
#include "host/session/show_session.h"
#include "platform/exit_codes.h"
#include "system/standard_handles.h"

namespace {

// Each of the session's refreshes to the presenter, and the presenter's
// keys (a person's, held until read) to the machine at the refresh they fall in.
class Presentation final : public RefreshConsumer {
public:
    Presentation(ShowSession& session, Presenter& presenter) : session_(session), presenter_(presenter) {}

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
        const std::uint64_t show_ms = r.show_ns / pc::NS_PER_MS;
        for (int key = presenter_.key(show_ms); key >= 0; key = presenter_.key(show_ms)) {
            session_.live_key(static_cast<std::uint8_t>(key));
        }
        presenter_.present(shown);
        presented_ = true;
    }

    bool presented() const { return presented_; }

private:
    ShowSession& session_;
    Presenter& presenter_;
    IndexedImage image_;
    bool presented_ = false;
};

}  // namespace

int run_web_show(const WebOptions& o, Presenter& presenter) {
    ShowSession session({true, pc::REFRESH_HZ, o.start_order, o.no_player});
    if (const int code = session.open_player({o.order_ms, {}, o.module, o.mute, o.volume, o.verbose, {}}); code >= 0) {
        return code;
    }
    if (const std::string late = late_show_time_error(o, session.show_ns() / pc::NS_PER_MS); !late.empty()) {
        say("%s\n", late.c_str());
        return EXIT_USAGE;
    }
    pc::Machine& m = session.build_machine();
    m.set_text_sink(sys::write_standard_output);
    Presentation presentation(session, presenter);
    session.sample_refreshes(presentation);
    const int code = session.run([&](std::uint64_t skipped_ns) {
        session.press_scripted(o.keys, skipped_ns);
        presenter.begin(m, skipped_ns);
    });
    // Its last screen, with silence.
    session.hold_refresh();
    return presenter.finish(code);
}
