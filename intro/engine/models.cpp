// The show's models: the engine is pointed at model_data and every model's
// normals are filled in once, in table order.
#include "intro/assets/assets.h"
#include "intro/engine/models.h"

std::uint8_t* model_block = nullptr;

void init_models() {
    model_block = model_data;
    for (const Model& m : model_table) {
        compute_face_normals(m);
        compute_vertex_normals(m);
    }
}
