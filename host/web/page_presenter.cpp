/*
 * Carries the show between C++ and the page's script. Refreshes, status and the chapter plan go
 * out through small JavaScript functions that call Module.page, while keys, commands and clock
 * readings come back as plain numbers. The constructor sends the character table first, so the
 * page has it before any text cells arrive. present() also sets the pace, by sleeping while the
 * page reports too much sound ahead. Module.page must therefore exist before a presenter is made.
 */
#include "host/web/page_presenter.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "platform/cp437.h"

namespace {

// A floor for the pacing sleep: at 251 ms ahead the excess is 1 ms, and the thread still sleeps 4
// ms rather than unwinding the stack for so little.
constexpr double PACING_SLEEP_MIN_MS = 4;  // well under a refresh
constexpr int HELD_SLEEP_MS = 14;          // about a refresh

// The page's side is Module.page (host/web/page/page.js); the views it is
// handed are copied before the call returns.
EM_JS(void, page_code_page, (const char* glyphs), { Module.page.setCodePage(UTF8ToString(glyphs)); });
// Pointers arrive as byte addresses. HEAPU8 takes them as they are, but HEAP16 counts in 16-bit
// units, hence the shift by 1. The palette is 256 colours of 3 bytes (768), the text screen 80 ×
// 25 cells of 2 bytes (4000). A null cells pointer arrives as 0 and becomes null, which marks a
// graphics frame.
EM_JS(void, page_present,
      (double show_ms, int width, int height, const std::uint8_t* pixels, const std::uint8_t* rgb,
       const std::uint8_t* cells, const std::int16_t* samples, int frames, int rate, int channels, int order,
       double time_ms),
      {
          Module.page.present({
              showMs: show_ms,
              timeMs: time_ms,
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
EM_JS(void, page_status,
      (double time_ms, int paused, double speed, int muted, int display, int help, const char* line), {
          Module.page.status({
              timeMs: time_ms, paused: Boolean(paused), speed: speed, muted: Boolean(muted),
              display: display ? UTF8ToString(line) : "", help: Boolean(help),
          });
      });
EM_JS(void, page_plan, (double duration_ms, const char* chapters), {
    Module.page.plan(duration_ms, JSON.parse(UTF8ToString(chapters)));
});
// Returns 0 when no command waits, and then leaves the value unwritten. Otherwise the value goes
// to the caller's double, whose byte address is shifted by 3 to index HEAPF64; a command without a
// value gives 0.
EM_JS(int, page_command, (double* value), {
    const c = Module.page.command();
    if (!c) return 0;
    HEAPF64[value >> 3] = c.value ?? 0;
    return c.kind;
});
EM_JS(void, page_paused, (int paused), { Module.page.setPaused(Boolean(paused)); });
EM_JS(void, page_flush, (), { Module.page.flush(); });
EM_JS(double, page_shown_ms, (), { return Module.page.shownMs(); });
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
        if (r.status) tell(*r.status);
        page_present(static_cast<double>(r.show_ns) / 1e6, r.image->width, r.image->height, r.image->pixels.data(),
                     r.image->rgb.data(), r.text_cells, r.samples, static_cast<int>(r.frames),
                     static_cast<int>(r.rate), static_cast<int>(r.channels), r.order, r.time_ms);
        // Each sleep unwinds and rewinds the show's stack (Asyncify): one
        // sleep for as long as the sound is ahead, rather than many short ones.
        for (double ahead = page_ahead_ms(); ahead > PAGE_AHEAD_MS; ahead = page_ahead_ms()) {
            // At 270 ms ahead this sleeps 20 ms. The loop then reads the clock again, since a
            // sleep may end earlier or later than asked.
            emscripten_sleep(static_cast<unsigned>(std::max(PACING_SLEEP_MIN_MS, ahead - PAGE_AHEAD_MS)));
        }
    }

    int key(std::uint64_t run_ms) override { return page_key(static_cast<double>(run_ms)); }
    bool takes_keys() const override { return true; }

    void plan(const ShowPlan& plan) override {
        std::string chapters = "[";
        for (const Chapter& c : plan.chapters) {
            // Past the opening bracket alone, a chapter is already written, so a comma is due.
            if (chapters.size() > 1) chapters += ",";
            chapters += std::string("{\"name\":\"") + c.name + "\",\"startMs\":" + std::to_string(c.start_ms) + "}";
        }
        chapters += "]";
        page_plan(static_cast<double>(plan.duration_ms), chapters.c_str());
    }

    PageCommand command(double& value) override {
        const int kind = page_command(&value);
        // The page's numbers are the enumerators' positions, pause 1 to unmute 6, so the two sides
        // must change together. A number outside that range reads as no command, which also ends a
        // caller's polling loop.
        return kind > 0 && kind <= static_cast<int>(PageCommand::unmute) ? static_cast<PageCommand>(kind)
                                                                          : PageCommand::none;
    }

    void held(const ShowStatus& status) override {
        tell(status);
        emscripten_sleep(HELD_SLEEP_MS);
    }
    void set_paused(bool paused) override { page_paused(paused ? 1 : 0); }
    void flush() override { page_flush(); }
    double shown_ms() const override { return page_shown_ms(); }
    int finish(int code) override {
        page_finish(code);
        return code;
    }

private:
    void tell(const ShowStatus& s) {
        std::string line = display_line(s);
        if (s.help) {
            // Help follows the display line in one string, a newline before each of its lines.
            for (const std::string& help : help_lines()) line.append("\n").append(help);
        }
        page_status(static_cast<double>(s.show_ms), s.paused, s.speed, s.muted, s.display, s.help, line.c_str());
    }
};

}  // namespace

std::unique_ptr<Presenter> make_page_presenter(const WebOptions&) { return std::make_unique<PagePresenter>(); }
