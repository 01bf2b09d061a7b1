#pragma once
#include <string>
#include <vector>

#include "engine/nav/NavGeometry.h"

namespace engine {

class Node;

// Gathers the solid colliders of a subtree as navigation geometry: those on the walkable layer as
// ground, those on the obstacle layers as blockers. Disabled colliders, triggers and colliders on
// nodes switched off below `root` are left out.
class NavGeometryCollector {
public:
    struct Result {
        NavGeometry geometry;
        int walkableColliders = 0;
        int blockerColliders = 0;
        std::string error;  // a layer name that is not in the layer table, named
    };

    // `walkableLayer` empty: colliders on every layer are ground.
    static Result Collect(const Node& root, const std::string& walkableLayer,
                          const std::vector<std::string>& obstacleLayers);
};

}  // namespace engine
