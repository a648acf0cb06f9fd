// Runs the contact-sheet program into a temporary file and checks the
// picture: its size, and that every cell shows a model over its background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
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

}  // namespace
