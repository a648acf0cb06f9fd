/*
 * Draws two charts of a rendered tune against its orders: RMS bars with peak dots, and a
 * spectrogram on a logarithmic frequency scale. Both paint a small canvas in layers, where later
 * strokes cover earlier ones, then return it at twice the size. Time runs across in a fixed number
 * of pixels an order, and the scene spans give the strips and names under the plot. Only the level
 * chart also takes its bars from the spans, so orders outside every span stay empty there.
 */
#include "tools/music_render/loudness_picture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/contact_sheet/label_font.h"
#include "tools/music_render/spectrum.h"

namespace music_levels {

// Both ends of a span are inclusive, and each span starts right after the one before, from order 0
// to 39.
const std::vector<SceneSpan> SHOW_SCENES = {
    {0, 4, "TITLE"},      {5, 15, "FORMATION"}, {16, 23, "CENTRE-PIECE"},
    {24, 29, "CLUSTER"},  {30, 36, "CREDITS"},  {37, 39, "FINALE"},
};

namespace {

// Drawn at one pixel a font pixel, then doubled so the labels read.
constexpr int ORDER_PX = 14;
constexpr int PLOT_H = 132;   // 2 px a dB
constexpr double FLOOR_DB = -66.0;
// LEFT holds a three-character scale label (18 px) and its 4 px gap; BOTTOM holds the order
// numbers, scene strip, names and caption, which ends 35 px below the plot.
constexpr int LEFT = 30, TOP = 16, RIGHT = 8, BOTTOM = 40;
constexpr int SCALE = 2;

constexpr Rgb BACKGROUND{16, 18, 28}, GRID{44, 48, 66}, TEXT{200, 204, 220}, PEAK{250, 214, 120},
    LIMIT{230, 70, 60};
constexpr Rgb SCENE_COLOURS[] = {{70, 130, 200}, {90, 180, 150}};

// Levels outside the scale stick to its edges. For example -12 dB lies 12 / 66 * 132 = 24 px below
// TOP, at row 40.
int y_of(double db) {
    const double clamped = std::clamp(db, FLOOR_DB, 0.0);
    return TOP + static_cast<int>(std::lround(-clamped / -FLOOR_DB * PLOT_H));
}

// x1 and y1 are exclusive, and the rectangle is clipped to the image, so callers may pass spans
// that run past an edge.
void fill(RgbImage& image, int x0, int y0, int x1, int y1, Rgb colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) image.at(x, y) = colour;
    }
}

RgbImage doubled(const RgbImage& small) {
    RgbImage big(small.width * SCALE, small.height * SCALE, BACKGROUND);
    for (int y = 0; y < big.height; ++y) {
        for (int x = 0; x < big.width; ++x) big.at(x, y) = small.at(x / SCALE, y / SCALE);
    }
    return big;
}

// The windows that fall into one pixel column, merged.
Level column_level(const Render& render, int column, int window_frames) {
    // Multiplying before dividing keeps the column edges from drifting. With 230400 frames an
    // order and windows of 4800, column 3 takes windows 10 to 12, and column 4 starts at 13.
    const std::int64_t first = column * ORDER_FRAMES / ORDER_PX / window_frames;
    const std::int64_t last = (column + 1) * ORDER_FRAMES / ORDER_PX / window_frames;
    Level merged;
    // A column narrower than a window still reads one, so neighbouring columns may show the same
    // window instead of a gap.
    for (std::int64_t w = first; w < std::max(last, first + 1); ++w) {
        if (w >= static_cast<std::int64_t>(render.windows.size())) break;
        const Level& l = render.windows[static_cast<std::size_t>(w)];
        // Energy and sample counts are added, not decibels, so the RMS of the merged level weighs
        // each window by its length.
        merged.sum_squares += l.sum_squares;
        merged.samples += l.samples;
        merged.peak = std::max(merged.peak, l.peak);
    }
    return merged;
}

}  // namespace

RgbImage loudness_picture(const Render& render, int orders, int window_frames, const std::vector<SceneSpan>& scenes) {
    const int plot_w = orders * ORDER_PX;
    RgbImage image(LEFT + plot_w + RIGHT, TOP + PLOT_H + BOTTOM, BACKGROUND);
    draw_label(image, LEFT, 4, "MORVTUNE.MOD, RENDERED BY LIBXMP AT 48 KHZ. DBFS IN 100 MS WINDOWS, BY ORDER", TEXT);
    // The grid goes in before the bars, which cover it; the limit dashes come after them to stay
    // visible.
    for (int db = 0; db >= -60; db -= 12) {
        fill(image, LEFT, y_of(db), LEFT + plot_w, y_of(db) + 1, GRID);
        const std::string label = std::to_string(db);
        draw_label(image, LEFT - 4 - GLYPH_ADVANCE * static_cast<int>(label.size()), y_of(db) - 3, label, TEXT);
    }
    for (int o = 0; o <= orders; ++o) fill(image, LEFT + o * ORDER_PX, TOP, LEFT + o * ORDER_PX + 1, TOP + PLOT_H, GRID);
    for (std::size_t s = 0; s < scenes.size(); ++s) {
        const SceneSpan& scene = scenes[s];
        const Rgb colour = SCENE_COLOURS[s % 2];
        for (int x = scene.first_order * ORDER_PX; x < (scene.last_order + 1) * ORDER_PX && x < plot_w; ++x) {
            const Level l = column_level(render, x, window_frames);
            fill(image, LEFT + x, y_of(l.rms_dbfs()), LEFT + x + 1, TOP + PLOT_H, colour);
            // A peak at or below the floor gets no dot, so silence doesn't draw a line along the
            // bottom.
            if (l.peak_dbfs() > FLOOR_DB) {
                const int peak_y = y_of(l.peak_dbfs());
                fill(image, LEFT + x, peak_y, LEFT + x + 1, peak_y + 1, PEAK);
            }
        }
        const int x0 = LEFT + scene.first_order * ORDER_PX, x1 = LEFT + (scene.last_order + 1) * ORDER_PX;
        fill(image, x0 + 1, TOP + PLOT_H + 12, x1 - 1, TOP + PLOT_H + 14, colour);
        // The last glyph needs no gap after it, hence the - 1. TITLE is 5 * 6 - 1 = 29 px wide and
        // starts at (30 + 100 - 29) / 2 = 50.
        const int text_w = GLYPH_ADVANCE * static_cast<int>(std::string(scene.name).size()) - 1;
        draw_label(image, (x0 + x1 - text_w) / 2, TOP + PLOT_H + 17, scene.name, TEXT);
    }
    for (int x = 0; x < plot_w; x += 4) fill(image, LEFT + x, y_of(-1.0), LEFT + x + 2, y_of(-1.0) + 1, LIMIT);
    for (int o = 0; o < orders; o += 5) {
        draw_label(image, LEFT + o * ORDER_PX + 2, TOP + PLOT_H + 3, std::to_string(o), TEXT);
    }
    draw_label(image, LEFT, TOP + PLOT_H + 28, "BARS RMS, DOTS PEAK, DASHES -1 DBFS. AN ORDER IS 4.8 S", TEXT);
    return doubled(image);
}

namespace {

// Dark blue through red and yellow to white, for 0..1.
Rgb heat(double v) {
    v = std::clamp(v, 0.0, 1.0);
    const auto ramp = [](double x) { return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    // Red rises first, then green, then blue again after its early rise is cut at 0.33. So 0 gives
    // a dark blue, 0.5 gives (128, 0, 0) and 1 gives white.
    return {ramp(3 * v - 1), ramp(3 * v - 1.8), ramp(v < 0.33 ? 0.15 + 1.5 * v : 3 * v - 2)};
}

}  // namespace

// stereo must start at order 0, even when first is later, because the columns are placed by their
// distance from the tune's start.
RgbImage spectrogram_picture(const std::vector<std::int16_t>& stereo, int orders, const std::vector<SceneSpan>& scenes, int first,
                             int order_px) {
    constexpr int SPEC_H = 160, LEFT_S = 34, TOP_S = 16, BOTTOM_S = 40, RIGHT_S = 8;
    constexpr double LOW_HZ = 30, HIGH_HZ = 16'000, TOP_DB = -20, RANGE_DB = 80;
    const Spectra s = spectra(stereo, 2048, RATE);
    const int plot_w = orders * order_px;
    RgbImage image(LEFT_S + plot_w + RIGHT_S, TOP_S + SPEC_H + BOTTOM_S, BACKGROUND);
    draw_label(image, LEFT_S, 4, "MORVTUNE.MOD, RENDERED BY LIBXMP AT 48 KHZ. SPECTROGRAM, 30 HZ TO 16 KHZ", TEXT);
    const double frames_per_px = double(ORDER_FRAMES) / order_px, from = double(first) * double(ORDER_FRAMES);
    for (int x = 0; x < plot_w; ++x) {
        std::vector<double> column(SPEC_H, 0.0);
        int n = 0;
        for (std::size_t i = 0; i < s.frames(); ++i) {
            const double at = double(s.start_frame(i) + s.size / 2);
            // A spectrum belongs to the column that holds its centre; the half-open range keeps
            // one on an edge from counting twice.
            if (at < from + x * frames_per_px || at >= from + (x + 1) * frames_per_px) continue;
            ++n;
            for (int y = 0; y < SPEC_H; ++y) {
                // Each row spans the same frequency ratio, about 1.04, with row 0 ending at 16 kHz
                // and the last row starting at 30 Hz.
                const double low = LOW_HZ * std::pow(HIGH_HZ / LOW_HZ, double(SPEC_H - 1 - y) / SPEC_H);
                const double high = LOW_HZ * std::pow(HIGH_HZ / LOW_HZ, double(SPEC_H - y) / SPEC_H);
                // a band narrower than a bin reads the bin it falls in, per hertz
                const double width = std::max(high - low, s.bin_hz);
                // Dividing by the width in bins gives mean power a bin, so wide treble rows don't
                // look louder than narrow bass rows.
                column[static_cast<std::size_t>(y)] += band_power(s, s.frame(i), (low + high) / 2 - width / 2, (low + high) / 2 + width / 2) / (width / s.bin_hz);
            }
        }
        for (int y = 0; y < SPEC_H; ++y) {
            const double p = n ? column[static_cast<std::size_t>(y)] / n : 0;
            // A column without spectra, or a row without power, skips the logarithm and lands far
            // below the range, which heat clamps to its darkest colour.
            const double db = p > 0 ? 10 * std::log10(p) : -200;
            image.at(LEFT_S + x, TOP_S + y) = heat((db - (TOP_DB - RANGE_DB)) / RANGE_DB);
        }
    }
    for (const double hz : {100.0, 1'000.0, 10'000.0}) {
        // This inverts the row spacing above: 1000 Hz is 89 rows up from the bottom one, at y =
        // 86.
        const int y = TOP_S + SPEC_H - 1 - static_cast<int>(std::lround(std::log(hz / LOW_HZ) / std::log(HIGH_HZ / LOW_HZ) * SPEC_H));
        const std::string label = hz >= 1000 ? std::to_string(int(hz / 1000)) + "K" : std::to_string(int(hz));
        draw_label(image, LEFT_S - 4 - GLYPH_ADVANCE * static_cast<int>(label.size()), y - 3, label, TEXT);
        fill(image, LEFT_S - 3, y, LEFT_S, y + 1, TEXT);
    }
    const int every = order_px >= 60 ? 1 : 5;
    for (int o = 0; o <= orders; o += every) fill(image, LEFT_S + o * order_px, TOP_S + SPEC_H, LEFT_S + o * order_px + 1, TOP_S + SPEC_H + 3, TEXT);
    for (int o = 0; o < orders; o += every) draw_label(image, LEFT_S + o * order_px + 2, TOP_S + SPEC_H + 3, std::to_string(first + o), TEXT);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const SceneSpan& scene = scenes[i];
        if (scene.last_order < first || scene.first_order >= first + orders) continue;
        // A scene partly in view is cut to the orders shown, and its name is centred on that part.
        // With first 10 and 10 orders, a scene over orders 5 to 15 covers the first six.
        const int x0 = LEFT_S + (std::max(scene.first_order, first) - first) * order_px;
        const int x1 = LEFT_S + (std::min(scene.last_order + 1, first + orders) - first) * order_px;
        fill(image, x0 + 1, TOP_S + SPEC_H + 12, x1 - 1, TOP_S + SPEC_H + 14, SCENE_COLOURS[i % 2]);
        const int text_w = GLYPH_ADVANCE * static_cast<int>(std::string(scene.name).size()) - 1;
        draw_label(image, (x0 + x1 - text_w) / 2, TOP_S + SPEC_H + 17, scene.name, TEXT);
    }
    draw_label(image, LEFT_S, TOP_S + SPEC_H + 28, "LOG FREQUENCY, -100 TO -20 DBFS A BIN, DARK TO WHITE. AN ORDER IS 4.8 S", TEXT);
    return doubled(image);
}

}  // namespace music_levels
