// Key-frame interpolation: positions linearly, angles the shorter way round.
#include "intro/engine/animation.h"
#include "intro/engine/settings.h"
#include "intro/engine/trig.h"
#include "intro/raster/fixed_point.h"

namespace {

// a + ((b − a) × f) >> 10 with the difference in 16 bits.
inline std::int16_t between(std::int16_t a, std::int16_t b, std::int32_t f) {
    return wrap16(a + sar(std::int32_t{wrap16(b - a)} * f, 10));
}

// Half a turn apart exactly, angle_x keeps its way and angle_y and angle_z
// take the other.
inline std::uint16_t angle_between(std::int16_t a, std::int16_t b, std::int32_t f, bool inclusive) {
    const std::int32_t d = wrap16(b - a);
    std::int32_t from = a;
    if (inclusive ? d >= 0x400 : d > 0x400) from += 0x800;
    if (inclusive ? d <= -0x400 : d < -0x400) from -= 0x800;
    return static_cast<std::uint16_t>(between(wrap16(from), b, f) & ANGLE_MASK);
}

}  // namespace

void interpolate_keys(ObjectInstance* first, int count, const KeyFrame* key_table) {
    const std::uint32_t key_time = engine_settings.key_time;
    const std::uint32_t k = key_time >> 14;
    const auto f = static_cast<std::int32_t>((key_time >> 4) & 1023);
    const KeyFrame* frame_a = key_table + k * KEY_FRAME_OBJECTS;
    const KeyFrame* frame_b = frame_a + KEY_FRAME_OBJECTS;
    for (int i = 0; i < count; ++i) {
        const KeyFrame& a = frame_a[i];
        const KeyFrame& b = frame_b[i];
        ObjectInstance& object = first[i];
        object.x = between(a.x, b.x, f);
        object.y = between(a.y, b.y, f);
        object.z = between(a.z, b.z, f);
        object.angle_x = angle_between(a.angle_x, b.angle_x, f, false);
        object.angle_y = angle_between(a.angle_y, b.angle_y, f, true);
        object.angle_z = angle_between(a.angle_z, b.angle_z, f, true);
    }
}
