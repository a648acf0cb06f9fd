/*
 * Reports a run as lines of text and a sound file instead of a picture. begin() schedules a hash
 * for each screenshot time and opens the sound file, present() counts refreshes and appends their
 * samples, and finish() closes the file and settles the exit code. begin() must come first, as the
 * others use the file and start time it sets.
 */
#include "host/web/node_presenter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/files/say.h"
#include "host/screen/screenshot.h"
#include "platform/exit_codes.h"

namespace {

// Takes in the palette after the pixels, so a change of colours alone also changes the hash.
std::uint64_t fnv1a(const IndexedImage& image) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    const auto pixels = static_cast<std::size_t>(image.width * image.height);
    for (std::size_t i = 0; i < pixels; ++i) mix(image.pixels[i]);
    for (std::uint8_t c : image.rgb) mix(c);
    return h;
}

class NodePresenter final : public Presenter {
public:
    explicit NodePresenter(const WebOptions& o) : options_(o) {}
    ~NodePresenter() override {
        // Closes the file if finish() was not reached; finish() sets the pointer to null, so it is
        // not closed twice.
        if (sound_) std::fclose(sound_);
    }

    void begin(pc::Machine& m, std::uint64_t skipped_ns) override {
        start_ns_ = pc::steady_ns();
        for (const std::uint64_t t : options_.screenshots_ms) {
            // The times are moved by the skipped part: 1000 ms with 5 s skipped falls at 6 s of
            // machine time. The event refers to m, which must outlive it.
            m.schedule(t * pc::NS_PER_MS + skipped_ns, [&m, t] {
                if (m.vga.mode() != pc::MODE_GRAPHICS_320X200) {
                    say("frame %llu text\n", static_cast<unsigned long long>(t));
                    return;
                }
                say("frame %llu %016llx\n", static_cast<unsigned long long>(t),
                    static_cast<unsigned long long>(fnv1a(capture_graphics(m))));
            });
        }
        if (!options_.sound_out.empty()) {
            sound_ = std::fopen(options_.sound_out.c_str(), "wb");
            if (!sound_) say("cannot write %s: %s\n", options_.sound_out.c_str(), std::strerror(errno));
        }
    }

    void present(const ShownRefresh& r) override {
        ++refreshes_;
        // An item is one frame of 2 bytes for each channel, 4 in stereo, so the result compares
        // directly with r.frames.
        if (sound_ && std::fwrite(r.samples, 2 * r.channels, r.frames, sound_) != r.frames) failed_ = true;
    }

    int finish(int code) override {
        // Buffered samples may be written only at the close, so its result counts as well.
        if (sound_ && std::fclose(sound_) != 0) failed_ = true;
        sound_ = nullptr;
        if (failed_) say("cannot write %s\n", options_.sound_out.c_str());
        if (options_.verbose && refreshes_ == 0) {
            say("0 refreshes: nothing was shown\n");
        } else if (options_.verbose) {
            const double s = static_cast<double>(pc::steady_ns() - start_ns_) / 1e9;
            say("%llu refreshes in %.2f s: %.0f a second\n", static_cast<unsigned long long>(refreshes_), s,
                s > 0 ? static_cast<double>(refreshes_) / s : 0.0);
        }
        // A failed write changes only a successful code; a program's own error code is kept.
        return failed_ && code == 0 ? EXIT_FAILED : code;
    }

private:
    // Held by reference, so the options must outlive the presenter.
    const WebOptions& options_;
    std::FILE* sound_ = nullptr;
    bool failed_ = false;
    std::uint64_t refreshes_ = 0;
    std::uint64_t start_ns_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> make_node_presenter(const WebOptions& options) {
    return std::make_unique<NodePresenter>(options);
}
