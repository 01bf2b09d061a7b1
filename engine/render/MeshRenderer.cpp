/*
 * Registers the mesh renderer, which adds no fields to its base.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

KUJI_REGISTER_COMPONENT(MeshRenderer) { type.Base<ShapeRenderer>(); }

}  // namespace engine
