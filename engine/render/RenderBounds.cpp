/*
 * Boxes a transformed box by carrying its corners into the world and enclosing them.
 */
#include "engine/render/RenderBounds.h"

#include <array>

namespace engine::render {

Bounds TransformBounds(const Bounds& local, const Mat4& toWorld) {
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of `i` pick the side on each axis: 5 gives (+1, -1, +1).
        Vec3 sign{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
        corners[i] = Vec3(toWorld * Vec4(local.center + sign * local.extents, 1.0f));
    }
    return BoundsOfPoints(corners);
}

}  // namespace engine::render
