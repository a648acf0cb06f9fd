// Renders a module through libxmp the way the show plays it (48 kHz, 16-bit
// stereo, libxmp's defaults) and prints, for every order, its loudness:
// RMS and peak in dBFS. --wav keeps the render for listening; --png draws
// the loudness over the orders with the show's scenes under it. --report,
// --song and --channels print the figures the score is tuned by.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/music_render/loudness_picture.h"
#include "tools/music_render/module_levels.h"
#include "tools/music_render/module_report.h"
#include "tools/music_render/score_figures.h"

namespace {

using music_levels::RATE;

// Writes the low byte first, as WAV demands, whatever the byte order of the machine: 48000 becomes
// 80 BB 00 00 in hex.
void put_u32(std::FILE* f, std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void put_u16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

// Writes a 44-byte header followed by the samples as they lie in memory, which matches the format
// on little-endian machines. Returns false if the file cannot be opened or closed properly.
bool write_wav(const std::string& path, const std::vector<std::int16_t>& pcm) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The vector counts channel samples of two bytes each. The 256 orders main allows come to
    // about 236 MB, well within the header's 32-bit size.
    const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    put_u32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put_u32(f, 16);
    // The format fields in turn: 1 for PCM, two channels, the frame rate, 192000 bytes a second, 4
    // bytes a frame and 16 bits a sample. They must agree with each other and with how render
    // interleaves its output.
    put_u16(f, 1);
    put_u16(f, 2);
    put_u32(f, RATE);
    put_u32(f, RATE * 4);
    put_u16(f, 4);
    put_u16(f, 16);
    std::fwrite("data", 1, 4, f);
    put_u32(f, bytes);
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    // Closing flushes what is still buffered, so a failure there means the file is incomplete.
    return std::fclose(f) == 0;
}

// Asked-for help goes to stdout, a usage error to stderr. Returning the code lets main print and
// exit in one statement.
int usage(int code) {
    std::fprintf(code ? stderr : stdout,
                 "usage: music_render MODULE [--orders N] [--wav FILE] [--png FILE] [--spectrogram FILE]\n"
                 "       music_render MODULE --report [--orders N] [--roles PART=CH,...] [--pitch FILE]\n"
                 "       music_render MODULE --song | --channels\n"
                 "--heard 4+5 mixes only those channels (for --wav, --png and the per-order figures).\n"
                 "--zoom 8-9 draws the spectrogram of those orders only, 200 pixels an order.\n"
                 "Prints order, RMS dBFS and peak dBFS for the first N orders (default 40).\n"
                 "--report: the mix (LUFS, flatness, fill, effect census), the order boundaries ranked\n"
                 "  by spectral change, drum-bar repeats, bass, kick, pad dips and the lead's vibrato; then the\n"
                 "  score's figures (the lead's line and shaping, harmony and bass, balance, the pad by scene,\n"
                 "  the body's spread, the top octave), each section headed by how it is measured;\n"
                 "  --roles names the parts' channels (default kick=0,snare=1,hat=2,fx=3,bass=4,lead=5,arp=6,pad=7),\n"
                 "  --pitch writes the lead's pitch tick by tick.\n"
                 "--song: the mix figures over the whole song played once, for any module.\n"
                 "--channels: each order's RMS with each channel heard alone.\n");
    return code;
}

}  // namespace

// Reads the options first, then takes one of three paths: reports, the channel table, or a render
// with optional files. Reports win over --channels if both are given. The exit code is 2 for bad
// arguments and 1 for a failed render or file on the last path.
int main(int argc, char** argv) {
    music_levels::RenderRequest request;
    std::string wav, png, pitch, spectrogram;
    int zoom_first = -1, zoom_last = -1;
    bool report = false, song = false, channels = false;
    music_levels::Roles roles;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return usage(0);
        // An option that needs a value matches only if an argument follows. As the last word it
        // falls through to the final else and ends in the usage text.
        if (arg == "--wav" && i + 1 < argc) {
            wav = argv[++i];
        } else if (arg == "--png" && i + 1 < argc) {
            png = argv[++i];
        } else if (arg == "--spectrogram" && i + 1 < argc) {
            spectrogram = argv[++i];
        } else if (arg == "--zoom" && i + 1 < argc) {
            // "8-9" gives 8 and 9. A lone "8" fills only one number and is refused, as are a
            // negative start and a reversed range.
            if (std::sscanf(argv[++i], "%d-%d", &zoom_first, &zoom_last) != 2 || zoom_first < 0 || zoom_last < zoom_first) return usage(2);
        } else if (arg == "--report") {
            report = true;
        } else if (arg == "--song") {
            song = true;
        } else if (arg == "--channels") {
            channels = true;
        } else if (arg == "--heard" && i + 1 < argc) {
            music_levels::Roles heard;
            // Borrows the roles parser for its channel list: "4+5" is read as "kick=4+5", and the
            // kick list then holds the channels to mix.
            if (!music_levels::parse_roles(std::string("kick=") + argv[++i], heard)) return usage(2);
            // The default mask has every bit set, so it must be cleared before channels are added.
            // Channels 4 and 5 give 16 + 32 = 48. Masking with 63 keeps the shift within the width
            // of the type.
            request.heard = 0;
            for (int c : heard.kick) request.heard |= std::uint64_t{1} << (c & 63);
        } else if (arg == "--pitch" && i + 1 < argc) {
            pitch = argv[++i];
        } else if (arg == "--roles" && i + 1 < argc) {
            if (!music_levels::parse_roles(argv[++i], roles)) return usage(2);
        } else if (arg == "--orders" && i + 1 < argc) {
            // Text that is not a number becomes 0 and is turned away by the range check after the
            // loop.
            request.orders = std::atoi(argv[++i]);
        } else if (request.path.empty() && arg[0] != '-') {
            request.path = arg;
        } else {
            return usage(2);
        }
    }
    if (request.path.empty() || request.orders < 1 || request.orders > 256) return usage(2);
    // Checked after all options are read, because --orders may follow --zoom. Without a zoom,
    // zoom_last is -1 and passes.
    if (zoom_last >= request.orders) {
        std::fprintf(stderr, "music_render: --zoom %d-%d reaches past the %d orders rendered (--orders)\n", zoom_first, zoom_last, request.orders);
        return 2;
    }
    // The reports make their own renders from the path and order count, so --heard, --wav and the
    // picture options have no effect here. With both --report and --song, the mix covers the whole
    // song while the parts still cover the chosen orders.
    if (report || song) {
        music_levels::report_mix(stdout, request.path, song, request.orders);
        if (report) {
            music_levels::report_parts(stdout, request.path, request.orders, roles, pitch);
            music_levels::report_score(stdout, request.path, request.orders, roles);
        }
        return 0;
    }
    if (channels) {
        music_levels::report_channels(stdout, request.path, request.orders);
        return 0;
    }
    // Samples are kept only for the outputs that read them; the loudness picture alone is drawn
    // without them.
    request.keep_pcm = !wav.empty() || !spectrogram.empty();
    const music_levels::Render r = music_levels::render(request);
    if (!r.loaded) {
        std::fprintf(stderr, "music_render: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("# order rms_dbfs peak_dbfs\n");
    for (std::size_t i = 0; i < r.orders.size(); ++i) {
        std::printf("%zu %.2f %.2f\n", i, r.orders[i].rms_dbfs(), r.orders[i].peak_dbfs());
    }
    if (!wav.empty() && !write_wav(wav, r.pcm)) {
        std::fprintf(stderr, "music_render: cannot write %s\n", wav.c_str());
        return 1;
    }
    if (!spectrogram.empty()) {
        std::string error;
        // Without a zoom the picture covers all orders at the default 14 pixels each. For "8-9" it
        // gets 9 - 8 + 1 = 2 orders from order 8, at 200 pixels each.
        const RgbImage picture = zoom_first < 0
            ? music_levels::spectrogram_picture(r.pcm, request.orders, music_levels::SHOW_SCENES)
            : music_levels::spectrogram_picture(r.pcm, zoom_last - zoom_first + 1, music_levels::SHOW_SCENES, zoom_first, 200);
        if (!write_rgb_png(spectrogram, picture, error)) {
            std::fprintf(stderr, "music_render: %s: %s\n", spectrogram.c_str(), error.c_str());
            return 1;
        }
    }
    if (!png.empty()) {
        std::string error;
        const RgbImage picture =
            music_levels::loudness_picture(r, request.orders, request.window_frames, music_levels::SHOW_SCENES);
        if (!write_rgb_png(png, picture, error)) {
            std::fprintf(stderr, "music_render: %s: %s\n", png.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
