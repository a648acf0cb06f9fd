/*
 * Saves the intro's static data as one run of bytes and writes it back in place. capture() and
 * restore() walk the same AREAS table in the same order, so the buffer holds no offsets or names:
 * an area's place follows from the sizes before it. A capture must come before the restore that is
 * to have an effect.
 */
#include "host/watch/intro_image.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "intro/assets/assets.h"
#include "intro/core/timeline.h"
#include "intro/core/timer.h"
#include "intro/crash/crash.h"
#include "intro/display/back_buffer.h"
#include "intro/display/present.h"
#include "intro/engine/animation.h"
#include "intro/engine/models.h"
#include "intro/engine/render.h"
#include "intro/engine/settings.h"
#include "intro/engine/transform.h"
#include "intro/engine/visible_faces.h"
#include "intro/player/player.h"
#include "intro/raster/bump_texture.h"
#include "intro/raster/light_map.h"
#include "intro/scenes/centre_piece.h"
#include "intro/scenes/cluster.h"
#include "intro/scenes/credits.h"
#include "intro/scenes/finale.h"
#include "intro/scenes/formation.h"
#include "intro/scenes/title.h"

namespace {

struct Area {
    void* at;
    std::size_t size;
};

// Taking the object by reference keeps an array's full type, so sizeof gives the whole array and
// not a pointer's size.
template <typename T>
constexpr Area area(T& t) {
    static_assert(std::is_trivially_copyable_v<T>, "an area is copied as bytes");
    return {&t, sizeof t};
}

// Every area the intro writes. A record added to the intro is added here too.
const std::array<Area, 25> AREAS{
    area(engine_settings), area(triangle_block), area(work_area), area(vertex_save_area),
    area(model_block), area(visible_list), area(display_state), area(back_buffer),
    area(crash_state), area(bump_texture), area(light_map), area(player_binding),
    area(timer_state), area(frame_clock), area(model_data), area(title_list),
    area(formation_list), area(ripple_list), area(plate_list), area(cluster_list),
    area(credits_group_list), area(credit_list_1), area(credit_list_2), area(credit_list_3),
    area(finale_list),
};

}  // namespace

void IntroImage::capture() {
    std::size_t total = 0;
    for (const Area& a : AREAS) total += a.size;
    // Sized in full before the copy, so out stays valid throughout; a second capture replaces the
    // first.
    bytes_.resize(total);
    std::uint8_t* out = bytes_.data();
    for (const Area& a : AREAS) {
        std::memcpy(out, a.at, a.size);
        out += a.size;
    }
}

void IntroImage::restore() const {
    // With nothing captured the areas are left as they are.
    if (bytes_.empty()) return;
    const std::uint8_t* in = bytes_.data();
    for (const Area& a : AREAS) {
        // Areas of 16 and 100 bytes, for example, would be read from offsets 0 and 16, as
        // capture() laid them down.
        std::memcpy(a.at, in, a.size);
        in += a.size;
    }
}
