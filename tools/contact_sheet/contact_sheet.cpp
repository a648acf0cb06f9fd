// The contact sheet: each of the sixteen models drawn alone by the engine, in
// the drawing mode and palette of a scene that shows it, over that scene's
// background, at three angles, into one PNG (docs/contact-sheet.png unless a
// path is given). Every model is moved to fill its cell; the scenes' own
// positions would leave some of them a few pixels tall or off the view.
// With --icon SIZE OUT.png it draws the program's icon instead: one model
// alone on a transparent square.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "intro/display/back_buffer.h"
#include "intro/display/palette.h"
#include "intro/display/present.h"
#include "intro/engine/models.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/engine/transform.h"
#include "intro/raster/light_map.h"
#include "tools/contact_sheet/label_font.h"
#include "tools/contact_sheet/rgb_image.h"
#include "tools/contact_sheet/sheet_layout.h"

namespace {

// last_index: the view filled with index 255, which tells the icon's
// background from a model's black pixels.
enum class Background { bands, black, last_index };

struct Angles {
    std::uint16_t x, y, z;
};

// The morph positions of the three cells of a morphing model: m = 192 is the
// stored shape, 0 half-way, 64 nearly the target.
constexpr std::array<std::uint8_t, SHEET_ANGLES> MORPH_PHASES{192, 0, 64};
constexpr std::array<const char*, SHEET_ANGLES> MORPH_NAMES{"STORED", "HALF", "TARGET"};

struct ModelView {
    int number;
    std::uint16_t mode;
    const Palette* palette;
    const char* palette_name;
    Background background;
    bool double_sided;
    std::uint16_t env_u_offset;
    std::array<Angles, SHEET_ANGLES> angles;
};

constexpr std::uint16_t TINT_64 = DRAW_TINT | 0x40;
constexpr std::uint16_t TINT_128 = DRAW_TINT | 0x80;

// Angles: 2048 to the turn. The first cell of each model is the angle its
// scene shows most; the others turn it to show its sides.
const ModelView MODEL_VIEWS[SHEET_MODELS] = {
    {1, DRAW_ENVMAP, &palette_title, "TITLE", Background::bands, false, 0,
     {{{0, 768, 1024}, {128, 1280, 1024}, {0, 1024, 1024}}}},
    {2, DRAW_ENVMAP, &palette_title, "TITLE", Background::bands, false, 0,
     {{{0, 1024, 1024}, {128, 1280, 1024}, {0, 1536, 1024}}}},
    {3, DRAW_ENVMAP, &palette_title, "TITLE", Background::bands, false, 0,
     {{{0, 1024, 0}, {128, 1280, 256}, {0, 1536, 0}}}},
    {4, TINT_64, &palette_title, "TITLE", Background::bands, false, 0,
     {{{0, 1024, 1024}, {128, 1280, 1024}, {0, 1536, 1024}}}},
    {5, TINT_64, &palette_title, "TITLE", Background::bands, false, 0,
     {{{0, 1024, 1024}, {128, 1280, 1024}, {0, 1536, 1024}}}},
    {6, DRAW_ENVMAP, &palette_title, "TITLE", Background::bands, false, 0,
     {{{0, 1536, 0}, {0, 1664, 0}, {0, 640, 0}}}},
    {7, TINT_128, &palette_title, "TITLE", Background::bands, false, 0,
     {{{0, 0, 0}, {0, 256, 128}, {384, 512, 256}}}},
    {8, DRAW_ENVMAP, &palette_title, "TITLE", Background::bands, false, 0,
     {{{0, 0, 0}, {0, 256, 128}, {384, 512, 256}}}},
    {9, DRAW_ENVMAP, &palette_cool, "COOL", Background::black, false, 192,
     {{{0, 0, 1024}, {256, 256, 1024}, {1792, 0, 1024}}}},
    {10, DRAW_FLAT, &palette_cool, "COOL", Background::black, false, 0,
     {{{0, 256, 0}, {0, 128, 0}, {256, 128, 300}}}},
    {11, DRAW_FLAT, &palette_cool, "COOL", Background::black, true, 0,
     {{{1024, 0, 0}, {1024, 256, 0}, {1024, 1792, 0}}}},
    {12, DRAW_FLAT, &palette_cool, "COOL", Background::black, true, 0,
     {{{1024, 0, 0}, {1024, 256, 0}, {1024, 1792, 0}}}},
    {13, DRAW_FLAT, &palette_cool, "COOL", Background::black, true, 0,
     {{{1024, 0, 0}, {1024, 256, 0}, {1024, 1792, 0}}}},
    {14, DRAW_BUMP, &palette_cool, "COOL", Background::black, false, 0,
     {{{0, 0, 0}, {200, 300, 100}, {400, 150, 600}}}},
    {15, DRAW_BUMP, &palette_warm, "WARM", Background::black, false, 0,
     {{{0, 0, 0}, {200, 300, 100}, {400, 150, 600}}}},
    {16, DRAW_FLAT, &palette_cool, "COOL", Background::black, true, 0,
     {{{0, 1024, 1024}, {0, 832, 1024}, {0, 1216, 1024}}}},
};

const char* mode_name(std::uint16_t mode) {
    switch (mode & 0x0F) {
        case DRAW_FLAT: return "FLAT";
        case DRAW_ENVMAP: return "ENVMAP";
        case DRAW_TINT: return (mode & 0xF0) == 0x40 ? "TINT 64" : "TINT 128";
        case DRAW_BUMP: return "BUMP";
        default: return "?";
    }
}

constexpr int VIEW_CENTRE_X = SCREEN_WIDTH / 2;
constexpr int VIEW_CENTRE_Y = VIEW_FIRST_ROW + VIEW_ROWS / 2;

// The instance and engine settings of one cell, nearer by `nearer` units,
// with the projection centre at (centre_x, centre_y).
ObjectInstance set_up_cell(const ModelView& view, int column, std::int16_t nearer, int centre_x, int centre_y) {
    engine_settings = EngineSettings{};
    engine_settings.cull_back_faces = view.double_sided ? 0 : 1;
    engine_settings.env_u_offset = view.env_u_offset;
    engine_settings.screen_centre_x = centre_x;
    engine_settings.screen_centre_y = centre_y;
    const Model& m = model(view.number);
    ObjectInstance object = instance_of(m, view.mode);
    const Angles& a = view.angles[static_cast<std::size_t>(column)];
    object.angle_x = a.x;
    object.angle_y = a.y;
    object.angle_z = a.z;
    object.z = nearer;
    if (m.morph_target != 0) {
        object.morph_target = m.morph_target;
        object.morph_phase = MORPH_PHASES[static_cast<std::size_t>(column)];
    }
    return object;
}

struct Extent {
    int min_x = 1 << 30, max_x = -(1 << 30), min_y = 1 << 30, max_y = -(1 << 30);
    bool near = false;
    int width() const { return max_x - min_x; }
    int height() const { return max_y - min_y; }
};

// Where the engine puts the cell's vertices with the centre at the view's.
Extent projected_extent(const ModelView& view, int column, std::int16_t nearer) {
    ObjectInstance object = set_up_cell(view, column, nearer, VIEW_CENTRE_X, VIEW_CENTRE_Y);
    reset_work_area();
    transform_object(object);
    Extent e;
    for (int i = 0; i < work_area.vertex_count; ++i) {
        const ProjectedVertex& p = work_area.vertices[static_cast<std::size_t>(i)];
        if (p.depth == NEAR_FLAG) {
            e.near = true;
            continue;
        }
        e.min_x = std::min<int>(e.min_x, p.screen_x);
        e.max_x = std::max<int>(e.max_x, p.screen_x);
        e.min_y = std::min<int>(e.min_y, p.screen_y);
        e.max_y = std::max<int>(e.max_y, p.screen_y);
    }
    return e;
}

bool fits(const ModelView& view, std::int16_t nearer, int width, int height) {
    for (int column = 0; column < SHEET_ANGLES; ++column) {
        const Extent e = projected_extent(view, column, nearer);
        if (e.near || e.width() > width || e.height() > height) return false;
    }
    return true;
}

// One distance for all three cells of a model, so its cells share a scale:
// the nearest at which every cell fits. Approached from far away, so the
// search stops before any projection could wrap.
std::int16_t fitting_distance(const ModelView& view, int width = FIT_WIDTH, int height = FIT_HEIGHT) {
    constexpr int FARTHEST = -3000;
    constexpr int STEP = 2;
    int nearer = FARTHEST;
    while (nearer + STEP < VIEW_DISTANCE && fits(view, static_cast<std::int16_t>(nearer + STEP), width, height)) {
        nearer += STEP;
    }
    return static_cast<std::int16_t>(nearer);
}

Rgb palette_colour(const Palette& palette, std::uint8_t index) {
    const auto widen = [](std::uint8_t c) { return static_cast<std::uint8_t>((c << 2) | (c >> 4)); };
    const std::size_t i = std::size_t{index} * 3;
    return {widen(palette.rgb[i]), widen(palette.rgb[i + 1]), widen(palette.rgb[i + 2])};
}

constexpr Rgb SHEET_GREY{40, 40, 48};
constexpr Rgb LABEL_INK{224, 224, 224};

// The cell's model drawn into the view, centred on the view's centre.
void render_centred(const ModelView& view, int column, std::int16_t nearer, Background background) {
    const Extent e = projected_extent(view, column, nearer);
    // Moving the projection centre shifts the picture without changing it.
    const int centre_x = VIEW_CENTRE_X + VIEW_CENTRE_X - (e.min_x + e.max_x) / 2;
    const int centre_y = VIEW_CENTRE_Y + VIEW_CENTRE_Y - (e.min_y + e.max_y) / 2;
    ObjectInstance object = set_up_cell(view, column, nearer, centre_x, centre_y);
    switch (background) {
        case Background::bands: fill_view_gradient(); break;
        case Background::black: clear_view(); break;
        case Background::last_index:
            std::fill_n(back_buffer.begin() + VIEW_FIRST_ROW * SCREEN_WIDTH, VIEW_ROWS * SCREEN_WIDTH, 255);
            break;
    }
    render_objects(&object, 1);
}

void draw_cell(const ModelView& view, int column, std::int16_t nearer, RgbImage& sheet) {
    render_centred(view, column, nearer, view.background);

    const int left = cell_left(column), top = cell_top(view.number - 1);
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        for (int x = 0; x < CELL_WIDTH; ++x) {
            const std::uint8_t index = back_buffer[static_cast<std::size_t>((VIEW_FIRST_ROW + y) * SCREEN_WIDTH + x)];
            sheet.at(left + x, top + y) = palette_colour(*view.palette, index);
        }
    }

    const Angles& a = view.angles[static_cast<std::size_t>(column)];
    const bool morphed = model(view.number).morph_target != 0;
    char offset[16] = "";
    if (view.env_u_offset != 0) std::snprintf(offset, sizeof offset, " U+%d", view.env_u_offset);
    char label[96];
    std::snprintf(label, sizeof label, "%d %s %s%s%s  X%d Y%d Z%d %s", view.number, mode_name(view.mode),
                  view.palette_name, view.double_sided ? " 2-SIDED" : "", offset,
                  a.x, a.y, a.z, morphed ? MORPH_NAMES[static_cast<std::size_t>(column)] : "");
    draw_label(sheet, left + 2, top - LABEL_HEIGHT + 2, label, LABEL_INK);
}

// The icon: the cluster scene's bump-mapped cube in its warm palette, drawn
// at the show's own resolution into a square of ICON_SIDE pixels and scaled
// to each size by area, so the small sizes stay smooth and 256 keeps the
// show's pixels.
constexpr int ICON_MODEL = 15;
constexpr int ICON_COLUMN = 1;
constexpr int ICON_SIDE = 128;
constexpr int ICON_MARGIN = 4;

// ICON_SIDE² RGBA pixels, alpha 0 where the background shows.
std::vector<double> draw_icon() {
    const ModelView& view = MODEL_VIEWS[ICON_MODEL - 1];
    const std::int16_t nearer = fitting_distance(view, ICON_SIDE - 2 * ICON_MARGIN, ICON_SIDE - 2 * ICON_MARGIN);
    const int left = VIEW_CENTRE_X - ICON_SIDE / 2, top = VIEW_CENTRE_Y - ICON_SIDE / 2;
    const auto square = [&](std::size_t i) {
        const std::size_t x = i % ICON_SIDE, y = i / ICON_SIDE;
        return back_buffer[(static_cast<std::size_t>(top) + y) * SCREEN_WIDTH + static_cast<std::size_t>(left) + x];
    };
    constexpr std::size_t PIXELS = std::size_t{ICON_SIDE} * ICON_SIDE;
    // Drawn over index 0 and over 255: a pixel that is each background in
    // its picture is background, whatever colour the model has there.
    render_centred(view, ICON_COLUMN, nearer, Background::black);
    std::vector<std::uint8_t> over_black(PIXELS);
    for (std::size_t i = 0; i < PIXELS; ++i) over_black[i] = square(i);
    render_centred(view, ICON_COLUMN, nearer, Background::last_index);
    std::vector<double> rgba(PIXELS * 4);
    for (std::size_t i = 0; i < PIXELS; ++i) {
        const bool background = over_black[i] == 0 && square(i) == 255;
        const Rgb c = palette_colour(*view.palette, over_black[i]);
        rgba[i * 4] = c.red, rgba[i * 4 + 1] = c.green, rgba[i * 4 + 2] = c.blue;
        rgba[i * 4 + 3] = background ? 0.0 : 255.0;
    }
    return rgba;
}

// Area-weighted scaling of the square (colours weighted by alpha), to size².
std::vector<std::uint8_t> scaled_icon(const std::vector<double>& icon, int size) {
    const double step = double{ICON_SIDE} / size;
    const auto weights = [&](int d, int s) {
        const double from = d * step, to = from + step;
        return std::max(0.0, std::min<double>(to, s + 1) - std::max<double>(from, s));
    };
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
            std::array<double, 4> sum{};
            double area = 0;
            for (int sy = static_cast<int>(dy * step); sy < std::min<double>(ICON_SIDE, (dy + 1) * step); ++sy) {
                for (int sx = static_cast<int>(dx * step); sx < std::min<double>(ICON_SIDE, (dx + 1) * step); ++sx) {
                    const double w = weights(dx, sx) * weights(dy, sy);
                    const std::size_t i = (static_cast<std::size_t>(sy) * ICON_SIDE + static_cast<std::size_t>(sx)) * 4;
                    const double alpha = icon[i + 3] / 255.0;
                    for (std::size_t c = 0; c < 3; ++c) sum[c] += icon[i + c] * alpha * w;
                    sum[3] += icon[i + 3] * w;
                    area += w;
                }
            }
            const std::size_t o = (static_cast<std::size_t>(dy) * static_cast<std::size_t>(size) +
                                   static_cast<std::size_t>(dx)) * 4;
            const double alpha = sum[3] / area;
            for (std::size_t c = 0; c < 3; ++c) {
                out[o + c] = static_cast<std::uint8_t>(alpha > 0 ? std::lround(sum[c] / area / (alpha / 255.0)) : 0);
            }
            out[o + 3] = static_cast<std::uint8_t>(std::lround(alpha));
        }
    }
    return out;
}

int write_icon(const char* size_text, const std::filesystem::path& out) {
    const int size = std::atoi(size_text);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "contact_sheet: icon size %s: 16 to 1024\n", size_text);
        return 2;
    }
    std::string error;
    if (!write_rgba_png(out.string(), size, size, scaled_icon(draw_icon(), size), error)) {
        std::fprintf(stderr, "contact_sheet: %s: %s\n", out.string().c_str(), error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool icon = argc == 4 && std::string_view(argv[1]) == "--icon";
    if (argc > 2 && !icon) {
        std::fprintf(stderr, "usage: contact_sheet [OUT.png]\n       contact_sheet --icon SIZE OUT.png\n");
        return 2;
    }
    init_models();
    build_light_map();
    if (icon) return write_icon(argv[2], argv[3]);
    const std::filesystem::path out = argc == 2 ? std::filesystem::path(argv[1])
                                                : std::filesystem::path(ORROW_SOURCE_DIR) / "docs" / "contact-sheet.png";

    RgbImage sheet(SHEET_WIDTH, SHEET_HEIGHT, SHEET_GREY);
    for (const ModelView& view : MODEL_VIEWS) {
        const std::int16_t nearer = fitting_distance(view);
        for (int column = 0; column < SHEET_ANGLES; ++column) draw_cell(view, column, nearer, sheet);
    }

    if (out.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(out.parent_path(), ignored);
    }
    std::string error;
    if (!write_rgb_png(out.string(), sheet, error)) {
        std::fprintf(stderr, "contact_sheet: %s: %s\n", out.string().c_str(), error.c_str());
        return 1;
    }
    std::printf("%s\n", out.string().c_str());
    return 0;
}
