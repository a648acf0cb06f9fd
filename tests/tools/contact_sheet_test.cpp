// Runs the contact-sheet program into a temporary file and checks the
// picture: its size, and that every cell shows a model over its background.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>
#include <unistd.h>

#include "tools/contact_sheet/rgb_image.h"
#include "tools/contact_sheet/sheet_layout.h"

namespace {

class ContactSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("contact-sheet-" + std::to_string(getpid()) + ".png");
        const std::string command = std::string(CONTACT_SHEET_PATH) + " '" + path.string() + "' > /dev/null";
        exit_status = std::system(command.c_str());
        read = read_rgb_png(path.string(), sheet, error);
        std::filesystem::remove(path);
    }

    static inline int exit_status = -1;
    static inline bool read = false;
    static inline std::string error;
    static inline RgbImage sheet;
};

TEST_F(ContactSheet, WritesAPngOfSixteenRowsOfThreeCells) {
    EXPECT_EQ(exit_status, 0);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(sheet.width, SHEET_WIDTH);
    EXPECT_EQ(sheet.height, SHEET_HEIGHT);
}

using Colour = std::tuple<int, int, int>;
Colour key(const Rgb& c) { return {c.red, c.green, c.blue}; }

// The model is fitted away from the cell's sides, so the outer columns hold
// only the background; whatever else the cell holds is the model. (A flat
// plate is one colour, so the count is of pixels, not of colours.)
TEST_F(ContactSheet, EveryCellShowsItsModelOverTheBackground) {
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(sheet.width, SHEET_WIDTH);
    ASSERT_EQ(sheet.height, SHEET_HEIGHT);
    constexpr int SIDE = 4;
    constexpr int MIN_MODEL_PIXELS = CELL_WIDTH * CELL_HEIGHT / 50;
    for (int row = 0; row < SHEET_MODELS; ++row) {
        for (int column = 0; column < SHEET_ANGLES; ++column) {
            const int left = cell_left(column), top = cell_top(row);
            std::set<Colour> background;
            for (int y = top; y < top + CELL_HEIGHT; ++y) {
                for (int x = 0; x < SIDE; ++x) {
                    background.insert(key(sheet.at(left + x, y)));
                    background.insert(key(sheet.at(left + CELL_WIDTH - 1 - x, y)));
                }
            }
            int model_pixels = 0;
            for (int y = top; y < top + CELL_HEIGHT; ++y) {
                for (int x = left; x < left + CELL_WIDTH; ++x) {
                    if (!background.contains(key(sheet.at(x, y)))) ++model_pixels;
                }
            }
            EXPECT_GE(model_pixels, MIN_MODEL_PIXELS) << "model " << row + 1 << ", cell " << column + 1;
        }
    }
}

// The icon at each installed size: square, its corners transparent, the
// cube opaque over most of the middle, and shaded, not one flat colour.
TEST(ContactSheetIcon, IsTheCubeOnATransparentSquareAtEachSize) {
    for (const int size : {48, 128, 256}) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("icon-" + std::to_string(getpid()) + "-" + std::to_string(size) + ".png");
        const std::string command =
            std::string(CONTACT_SHEET_PATH) + " --icon " + std::to_string(size) + " '" + path.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << size;
        png_image header{};
        header.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&header, path.string().c_str()), 0) << header.message;
        header.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(header));
        ASSERT_NE(png_image_finish_read(&header, nullptr, rgba.data(), 0, nullptr), 0) << header.message;
        std::filesystem::remove(path);
        ASSERT_EQ(header.width, static_cast<png_uint_32>(size));
        ASSERT_EQ(header.height, static_cast<png_uint_32>(size));
        const auto alpha = [&](int x, int y) { return rgba[static_cast<std::size_t>(y * size + x) * 4 + 3]; };
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
            EXPECT_EQ(alpha(x, y), 0) << size << ": corner " << x << "," << y;
        }
        int opaque_middle = 0;
        std::set<Colour> shades;
        for (int y = size / 4; y < size * 3 / 4; ++y) {
            for (int x = size / 4; x < size * 3 / 4; ++x) {
                if (alpha(x, y) != 255) continue;
                ++opaque_middle;
                const std::uint8_t* p = &rgba[static_cast<std::size_t>(y * size + x) * 4];
                shades.insert({p[0], p[1], p[2]});
            }
        }
        EXPECT_GE(opaque_middle, size * size / 4 * 9 / 10) << size;
        EXPECT_GE(shades.size(), 16u) << size;
    }
}

}  // namespace
