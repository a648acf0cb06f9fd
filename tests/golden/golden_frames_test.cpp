// Frame checksums at chosen virtual times guard the show against silent
// change. When a change is intended, `make golden` rewrites the table
// (ORROW_UPDATE_GOLDEN=1) and the commit says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"

namespace {

const std::string TABLE = std::string(ORROW_SOURCE_DIR_PATH) + "/tests/golden/frames.txt";

// FNV-1a over the pixels and then the palette's components.
std::uint64_t checksum(const IndexedPng& png) {
    // These are the 64-bit FNV-1a start value and prime; the product wraps modulo 2^64 as the hash
    // requires. Hashing the palette too catches a colour change that leaves the pixel indices
    // alone.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    for (std::uint8_t p : png.pixels) mix(p);
    for (const png_color& c : png.palette) {
        mix(c.red);
        mix(c.green);
        mix(c.blue);
    }
    return h;
}

// "time-ms  checksum  what", one frame a line; '#' starts a comment.
std::map<std::uint64_t, std::pair<std::string, std::string>> read_table() {
    // Keyed by time, so rows come out in ascending order whatever their order in the table, and a
    // repeated time keeps only its last row.
    std::map<std::uint64_t, std::pair<std::string, std::string>> rows;
    std::ifstream in(TABLE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::uint64_t t = 0;
        std::string sum, what;
        fields >> t >> sum;
        std::getline(fields >> std::ws, what);
        rows[t] = {sum, what};
    }
    return rows;
}

TEST(GoldenFrames, OneFrameOfEachSceneIsUnchanged) {
    auto rows = read_table();
    // A table that cannot be opened reads as no rows, and without this check the test would pass
    // having compared nothing.
    ASSERT_GE(rows.size(), 6u) << "no table at " << TABLE;
    std::string times;
    for (const auto& [t, row] : rows) {
        if (!times.empty()) times += ',';
        times += std::to_string(t);
    }
    const std::string dir = make_temp_dir();
    // A single run takes all the screenshots, from the comma-separated list of times.
    const ProgramResult r = run_program({VELKORIN_PATH, "--order-ms", "4800", "--display", "none", "--virtual-time", "--screenshot",
                                         times, "--screenshot-dir", dir});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const bool update = std::getenv("ORROW_UPDATE_GOLDEN") != nullptr;
    std::ostringstream table;
    // An update writes this header and the rows only; other comment lines in the table are not
    // carried over.
    table << "# virtual time (ms), FNV-1a of the screenshot's pixels and palette, what it shows\n";
    for (auto& [t, row] : rows) {
        const IndexedPng png = read_indexed_png(dir + "/frame-" + std::to_string(t) + ".png");
        // A frame must be 320 × 200 pixels. A failure here leaves the test before the table is
        // rewritten, so an incomplete set of frames cannot replace it.
        ASSERT_EQ(png.pixels.size(), 64000u) << t;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(checksum(png)));
        if (!update) {
            EXPECT_EQ(hex, row.first) << "frame at " << t << " ms (" << row.second << ")";
        }
        table << t << "  " << hex << "  " << row.second << "\n";
    }
    if (update) {
        std::ofstream(TABLE) << table.str();
        std::printf("rewrote %s\n", TABLE.c_str());
    }
}

}  // namespace
