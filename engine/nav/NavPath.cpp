/*
 * Measures a path along its corners and resets it to "no path".
 */
#include "engine/nav/NavPath.h"

namespace engine {

float NavPath::Length() const {
    float length = 0.0f;
    // Fewer than two corners give 0.
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

void NavPath::Clear() {
    status = NavPathStatus::Invalid;
    corners.clear();
    polygons_.clear();
    meshId_ = 0;
}

}  // namespace engine
