#include "host/web/page_presenter.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "platform/cp437.h"

namespace {

constexpr double PACING_SLEEP_MIN_MS = 4;  // well under a refresh

// The page's side is Module.page (host/web/page/page.js); the views it is
// handed are copied before the call returns.
EM_JS(void, page_code_page, (const char* glyphs), { Module.page.setCodePage(UTF8ToString(glyphs)); });
EM_JS(void, page_present,
      (double show_ms, int width, int height, const std::uint8_t* pixels, const std::uint8_t* rgb,
       const std::uint8_t* cells, const std::int16_t* samples, int frames, int rate, int channels, int order),
      {
          Module.page.present({
              showMs: show_ms,
              width: width,
              height: height,
              pixels: HEAPU8.subarray(pixels, pixels + width * height),
              palette: HEAPU8.subarray(rgb, rgb + 768),
              cells: cells ? HEAPU8.subarray(cells, cells + 4000) : null,
              samples: HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels),
              rate: rate,
              channels: channels,
              order: order,
          });
      });
EM_JS(double, page_ahead_ms, (), { return Module.page.aheadMs(); });
EM_JS(int, page_key, (double show_ms), { return Module.page.key(show_ms); });
EM_JS(void, page_finish, (int code), { Module.page.finish(code); });

class PagePresenter final : public Presenter {
public:
    PagePresenter() {
        // Code page 437 as the page's 256 characters, for the text screen's text.
        std::string glyphs;
        for (int c = 0; c < 256; ++c) glyphs += pc::cp437_to_utf8(static_cast<std::uint8_t>(c));
        page_code_page(glyphs.c_str());
    }

    void present(const ShownRefresh& r) override {
        page_present(static_cast<double>(r.show_ns) / 1e6, r.image->width, r.image->height, r.image->pixels.data(),
                     r.image->rgb.data(), r.text_cells, r.samples, static_cast<int>(r.frames),
                     static_cast<int>(r.rate), static_cast<int>(r.channels), r.order);
        // Each sleep unwinds and rewinds the show's stack (Asyncify): one
        // sleep for as long as the sound is ahead, rather than many short ones.
        for (double ahead = page_ahead_ms(); ahead > PAGE_AHEAD_MS; ahead = page_ahead_ms()) {
            emscripten_sleep(static_cast<unsigned>(std::max(PACING_SLEEP_MIN_MS, ahead - PAGE_AHEAD_MS)));
        }
    }

    int key(std::uint64_t show_ms) override { return page_key(static_cast<double>(show_ms)); }
    int finish(int code) override {
        page_finish(code);
        return code;
    }
};

}  // namespace

std::unique_ptr<Presenter> make_page_presenter(const WebOptions&) { return std::make_unique<PagePresenter>(); }
