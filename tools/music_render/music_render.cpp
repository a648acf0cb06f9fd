// Renders a module through libxmp the way the show plays it (48 kHz, 16-bit
// stereo, libxmp's defaults) and prints, for every order, its loudness:
// RMS and peak in dBFS. With --wav it also keeps the render for listening.
#include <xmp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 48000;

struct OrderLevel {
    double sum_squares = 0;
    std::uint64_t samples = 0;
    int peak = 0;
};

double dbfs(double linear) { return linear > 0 ? 20.0 * std::log10(linear / 32768.0) : -200.0; }

void put_u32(std::FILE* f, std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void put_u16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

bool write_wav(const std::string& path, const std::vector<std::int16_t>& pcm) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put_u32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put_u32(f, 16);
    put_u16(f, 1);
    put_u16(f, 2);
    put_u32(f, RATE);
    put_u32(f, RATE * 4);
    put_u16(f, 4);
    put_u16(f, 16);
    std::fwrite("data", 1, 4, f);
    put_u32(f, bytes);
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    return std::fclose(f) == 0;
}

int usage(int code) {
    std::fprintf(code ? stderr : stdout,
                 "usage: music_render MODULE [--orders N] [--wav FILE]\n"
                 "Prints order, RMS dBFS and peak dBFS for the first N orders (default 40).\n");
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string module, wav;
    int orders = 40;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return usage(0);
        if (arg == "--wav" && i + 1 < argc) {
            wav = argv[++i];
        } else if (arg == "--orders" && i + 1 < argc) {
            orders = std::atoi(argv[++i]);
        } else if (module.empty() && arg[0] != '-') {
            module = arg;
        } else {
            return usage(2);
        }
    }
    if (module.empty() || orders < 1 || orders > 256) return usage(2);

    xmp_context ctx = xmp_create_context();
    if (xmp_load_module(ctx, module.c_str()) != 0) {
        std::fprintf(stderr, "music_render: cannot load %s\n", module.c_str());
        xmp_free_context(ctx);
        return 1;
    }
    xmp_start_player(ctx, RATE, 0);
    std::vector<OrderLevel> levels(static_cast<std::size_t>(orders));
    std::vector<std::int16_t> pcm;
    // Every order is 4.8 s: render that long, and bin by the position libxmp reports.
    const std::uint64_t total = static_cast<std::uint64_t>(orders) * RATE * 48 / 10;
    std::uint64_t rendered = 0;
    while (rendered < total && xmp_play_frame(ctx) == 0) {
        xmp_frame_info fi;
        xmp_get_frame_info(ctx, &fi);
        const auto* s = static_cast<const std::int16_t*>(fi.buffer);
        const std::size_t n = static_cast<std::size_t>(fi.buffer_size) / 2;
        if (fi.pos >= 0 && fi.pos < orders) {
            OrderLevel& level = levels[static_cast<std::size_t>(fi.pos)];
            for (std::size_t i = 0; i < n; ++i) {
                level.sum_squares += double(s[i]) * s[i];
                level.peak = std::max(level.peak, std::abs(int(s[i])));
            }
            level.samples += n;
        }
        if (!wav.empty()) pcm.insert(pcm.end(), s, s + n);
        rendered += n / 2;
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);

    std::printf("# order rms_dbfs peak_dbfs\n");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const OrderLevel& l = levels[i];
        const double rms = l.samples ? std::sqrt(l.sum_squares / double(l.samples)) : 0.0;
        std::printf("%zu %.2f %.2f\n", i, dbfs(rms), dbfs(l.peak));
    }
    if (!wav.empty() && !write_wav(wav, pcm)) {
        std::fprintf(stderr, "music_render: cannot write %s\n", wav.c_str());
        return 1;
    }
    return 0;
}
