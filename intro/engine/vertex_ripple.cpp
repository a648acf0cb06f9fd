// Vertex ripples and the rest-shape save area.
#include <cstring>

#include "intro/engine/animation.h"
#include "intro/engine/settings.h"
#include "intro/engine/trig.h"
#include "intro/raster/fixed_point.h"

// Moves model vertices along sine waves whose angle comes from a coordinate and the current phase.
// Results go back into the model's own table, so repeated calls add up unless the rest shape is
// saved beforehand and restored between them.
alignas(4) std::array<std::uint8_t, VERTEX_SAVE_BYTES> vertex_save_area{};

namespace {

// ((((c + 256) × q) mod 65536) >> 2) + φ, unsigned 16-bit.
inline std::uint16_t ripple_angle(std::int16_t c, std::uint16_t phase) {
    // At frequency 16, c = −256, 0 and 256 give 0, 1024 and 2048 before the phase, one full turn.
    // The 16-bit wrap is seamless, as 65,536 >> 2 is exactly eight turns.
    const auto scaled = static_cast<std::uint16_t>(
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(c) + 256u) * engine_settings.ripple_frequency);
    return static_cast<std::uint16_t>((scaled >> 2) + phase);
}

// A sine value as a displacement of −16 … 15.
inline std::int16_t displacement(std::int16_t sine) {
    // The shift rounds down, so a sine of −1 moves by −1 but a sine of 1 not at all.
    return static_cast<std::int16_t>(sar(sine, 11));
}

inline std::int16_t displaced(std::int16_t c, std::int16_t sine) {
    return wrap16(c + displacement(sine));
}

// 1,280 of the 2,048 steps in a turn, or five eighths.
constexpr std::uint16_t QUARTER_PAST_HALF = 0x500;

}  // namespace

void ripple_wave() {
    const std::uint16_t p = engine_settings.ripple_phase;
    const Model& wave = model(MODEL_LANTERN);
    Vertex* vertices = vertex_table(wave.vertices);
    for (int i = 0; i < wave.vertex_count; ++i) {
        Vertex& v = vertices[i];
        v.x = displaced(v.x, sine_of(ripple_angle(v.x, p)));
        v.y = displaced(v.y, cosine_of(ripple_angle(v.y, static_cast<std::uint16_t>(2 * p))));
        v.z = displaced(v.z, sine_of(static_cast<std::uint16_t>(ripple_angle(v.z, p) + QUARTER_PAST_HALF)));
    }
}

void ripple_flag(std::uint16_t vertex_offset, std::uint16_t vertex_count) {
    const std::uint16_t p = engine_settings.ripple_phase;
    Vertex* vertices = vertex_table(vertex_offset);
    for (int i = 0; i < vertex_count; ++i) {
        Vertex& v = vertices[i];
        v.x = displaced(v.x, sine_of(ripple_angle(v.x, p)));
        // Uses the x displaced just above, so the order matters; y + x / 2 slants the wave.
        const std::int16_t s = wrap16(sar(wrap16(2 * v.y + v.x), 1));
        v.z = displaced(v.z, sine_of(static_cast<std::uint16_t>(ripple_angle(s, p) + QUARTER_PAST_HALF)));
    }
}

// save_offset is in bytes but count is in vertices; the range must fit in VERTEX_SAVE_BYTES.
void save_vertices(std::uint16_t vertex_offset, std::uint16_t save_offset, std::uint16_t count) {
    std::memcpy(vertex_save_area.data() + save_offset, vertex_table(vertex_offset),
                std::size_t{count} * sizeof(Vertex));
}

void restore_vertices(std::uint16_t vertex_offset, std::uint16_t save_offset, std::uint16_t count) {
    std::memcpy(vertex_table(vertex_offset), vertex_save_area.data() + save_offset,
                std::size_t{count} * sizeof(Vertex));
}
