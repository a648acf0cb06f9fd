#include "host/web/node_presenter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/files/say.h"
#include "host/screen/screenshot.h"
#include "platform/exit_codes.h"

namespace {

constexpr std::uint8_t BREAK = 0x80;
constexpr std::uint64_t KEY_HOLD_MS = 80;  // as the native --keys hold a key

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
    explicit NodePresenter(const WebOptions& o) : options_(o) {
        for (const WebKey& k : o.keys) {
            script_.push_back({k.t_ms, k.make});
            std::vector<std::uint8_t> release = k.make;
            release.back() = static_cast<std::uint8_t>(release.back() | BREAK);
            script_.push_back({k.t_ms + KEY_HOLD_MS, std::move(release)});
        }
        std::stable_sort(script_.begin(), script_.end(), [](const Timed& a, const Timed& b) { return a.t_ms < b.t_ms; });
    }
    ~NodePresenter() override {
        if (sound_) std::fclose(sound_);
    }

    void begin(pc::Machine& m, std::uint64_t skipped_ns) override {
        start_ns_ = pc::steady_ns();
        for (const std::uint64_t t : options_.screenshots_ms) {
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

    // The script's bytes due by run_ms: each key's make, and its break a
    // keyboard's short hold later.
    int key(std::uint64_t run_ms) override {
        while (next_key_ < script_.size() && script_[next_key_].t_ms <= run_ms) {
            const auto& bytes = script_[next_key_++].bytes;
            pending_.insert(pending_.end(), bytes.begin(), bytes.end());
        }
        if (pending_.empty()) return -1;
        const int byte = pending_.front();
        pending_.erase(pending_.begin());
        return byte;
    }
    bool takes_keys() const override { return next_key_ < script_.size() || !pending_.empty(); }

    void present(const ShownRefresh& r) override {
        ++refreshes_;
        if (sound_ && std::fwrite(r.samples, 2 * r.channels, r.frames, sound_) != r.frames) failed_ = true;
    }

    int finish(int code) override {
        if (sound_ && std::fclose(sound_) != 0) failed_ = true;
        sound_ = nullptr;
        if (failed_) say("cannot write %s\n", options_.sound_out.c_str());
        if (options_.verbose) {
            const double s = static_cast<double>(pc::steady_ns() - start_ns_) / 1e9;
            say("%llu refreshes in %.2f s: %.0f a second\n", static_cast<unsigned long long>(refreshes_), s,
                s > 0 ? static_cast<double>(refreshes_) / s : 0.0);
        }
        return failed_ && code == 0 ? EXIT_FAILED : code;
    }

private:
    const WebOptions& options_;
    std::FILE* sound_ = nullptr;
    bool failed_ = false;
    std::uint64_t refreshes_ = 0;
    std::uint64_t start_ns_ = 0;
    struct Timed {
        std::uint64_t t_ms;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Timed> script_;
    std::size_t next_key_ = 0;
    std::vector<std::uint8_t> pending_;
};

}  // namespace

std::unique_ptr<Presenter> make_node_presenter(const WebOptions& options) {
    return std::make_unique<NodePresenter>(options);
}
