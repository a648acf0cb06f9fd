// The page's picture, taken by the build under node: the frame shown at the
// first --screenshot time (the title), written to title.frame in the
// current folder as its width and height (16 bits each, little-endian), its
// 768-byte palette and its pixels; tools/web_art.py makes the poster and the
// icon of it. Then Escape ends the show.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/files/say.h"
#include "host/files/whole_file.h"
#include "host/web/web_program.h"
#include "platform/exit_codes.h"

namespace {

constexpr const char* FRAME_FILE = "title.frame";
constexpr int KEY_ESCAPE = 0x01;
constexpr int KEY_RELEASED = 0x80;

bool write_frame(const IndexedImage& image) {
    return write_whole(FRAME_FILE, [&image](std::FILE* file) {
        const std::uint8_t size[4] = {static_cast<std::uint8_t>(image.width), static_cast<std::uint8_t>(image.width >> 8),
                                      static_cast<std::uint8_t>(image.height),
                                      static_cast<std::uint8_t>(image.height >> 8)};
        const auto pixels = static_cast<std::size_t>(image.width * image.height);
        return std::fwrite(size, 1, sizeof size, file) == sizeof size &&
               std::fwrite(image.rgb.data(), 1, image.rgb.size(), file) == image.rgb.size() &&
               std::fwrite(image.pixels.data(), 1, pixels, file) == pixels;
    });
}

class PosterPresenter final : public Presenter {
public:
    explicit PosterPresenter(const WebOptions& o) : at_ms_(o.screenshots_ms.empty() ? 0 : o.screenshots_ms.front()) {}

    void present(const ShownRefresh& r) override {
        if (written_ || r.text_cells || r.show_ns / 1'000'000 < at_ms_) return;
        written_ = true;
        if (!write_frame(*r.image)) {
            say("cannot write %s: %s\n", FRAME_FILE, std::strerror(errno));
            failed_ = true;
        }
    }

    int key(std::uint64_t) override {
        if (!written_ || keys_sent_ == 2) return -1;
        return keys_sent_++ == 0 ? KEY_ESCAPE : KEY_ESCAPE | KEY_RELEASED;
    }

    int finish(int code) override {
        if (!written_) say("no graphics frame at %llu ms\n", static_cast<unsigned long long>(at_ms_));
        return !written_ || failed_ ? EXIT_FAILED : code;
    }

private:
    std::uint64_t at_ms_;
    bool written_ = false;
    bool failed_ = false;
    int keys_sent_ = 0;
};

std::unique_ptr<Presenter> make_poster_presenter(const WebOptions& options) {
    return std::make_unique<PosterPresenter>(options);
}

}  // namespace

int main(int argc, char** argv) { web_main(argc, argv, make_poster_presenter); }
