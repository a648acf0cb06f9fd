// Renders a module through libxmp frame by frame, as the show's song does
// (stereo 16-bit at the given rate), to a raw file, or compares the render
// with one made earlier: built natively and for wasm, the two renders of the
// same module must agree sample for sample.
//   xmp_render MODULE RATE OUT.raw
//   xmp_render MODULE RATE --compare REF.raw
#ifdef __EMSCRIPTEN__
#include <emscripten.h>  // before xmp.h, which includes it inside extern "C"
#endif
#include <xmp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The whole module once, as interleaved samples.
bool render(const char* path, int rate, std::vector<std::int16_t>& pcm) {
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module(ctx, path) != 0) {
        xmp_free_context(ctx);
        return false;
    }
    const bool started = xmp_start_player(ctx, rate, 0) == 0;
    if (started) {
        xmp_frame_info fi;
        while (xmp_play_frame(ctx) == 0) {
            xmp_get_frame_info(ctx, &fi);
            if (fi.loop_count > 0) break;
            const auto* samples = static_cast<const std::int16_t*>(fi.buffer);
            pcm.insert(pcm.end(), samples, samples + fi.buffer_size / 2);
        }
        xmp_end_player(ctx);
    }
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return started;
}

std::vector<std::int16_t> read_raw(const char* path) {
    std::vector<std::int16_t> pcm;
    if (std::FILE* f = std::fopen(path, "rb")) {
        std::int16_t block[4096];
        std::size_t n;
        while ((n = std::fread(block, sizeof block[0], 4096, f)) > 0) pcm.insert(pcm.end(), block, block + n);
        std::fclose(f);
    }
    return pcm;
}

int compare(const std::vector<std::int16_t>& pcm, const char* ref_path) {
    const std::vector<std::int16_t> ref = read_raw(ref_path);
    if (ref.empty()) {
        std::fprintf(stderr, "xmp_render: no reference render in %s\n", ref_path);
        return 1;
    }
    std::size_t differing = 0, first = 0;
    const std::size_t common = pcm.size() < ref.size() ? pcm.size() : ref.size();
    for (std::size_t i = 0; i < common; ++i)
        if (pcm[i] != ref[i] && differing++ == 0) first = i;
    std::printf("%zu samples here, %zu in the reference, %zu differ\n", pcm.size(), ref.size(), differing);
    if (differing) std::printf("first difference at sample %zu: %d, not %d\n", first, pcm[first], ref[first]);
    return differing == 0 && pcm.size() == ref.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool comparing = argc == 5 && std::strcmp(argv[3], "--compare") == 0;
    if (argc != 4 && !comparing) {
        std::fputs("usage: xmp_render MODULE RATE OUT.raw | MODULE RATE --compare REF.raw\n", stderr);
        return 2;
    }
    std::vector<std::int16_t> pcm;
    if (!render(argv[1], std::atoi(argv[2]), pcm) || pcm.empty()) {
        std::fprintf(stderr, "xmp_render: cannot render %s\n", argv[1]);
        return 1;
    }
    if (comparing) return compare(pcm, argv[4]);
    std::FILE* out = std::fopen(argv[3], "wb");
    const bool written = out && std::fwrite(pcm.data(), sizeof pcm[0], pcm.size(), out) == pcm.size();
    if (out && std::fclose(out) != 0) return 1;
    return written ? 0 : 1;
}
