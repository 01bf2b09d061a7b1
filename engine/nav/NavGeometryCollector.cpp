/*
 * Turns the colliders of a node subtree into navigation solids. Collect resolves the layer names
 * first, so an unknown name ends the call before a node is visited. It then walks the subtree,
 * sorts nodes into ground and blockers by layer, and hands their enabled, non-trigger colliders to
 * AddCollider, which chooses a box, a hull or a bounding box by shape. Geometry and counts gather
 * in one Result.
 */
#include "engine/nav/NavGeometryCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/core/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// A box of half sizes `half` around the collider's centre, turned with its node.
void AddOrientedBox(NavGeometry& geometry, const Node& node, const Vec3& center, const Vec3& half,
                    NavGeometry::Surface surface) {
    // Carries position and rotation but no scale: the callers have already worked the scale into
    // `half`.
    Mat4 placement = glm::translate(Mat4(1.0f), node.TransformPoint(center)) * glm::mat4_cast(node.Rotation());
    geometry.AddBox(placement, Vec3(0.0f), half * 2.0f, surface);
}

void AddCollider(NavGeometry& geometry, const Collider& collider, NavGeometry::Surface surface) {
    const Node& node = *collider.GetNode();
    ColliderShape shape = collider.Shape();
    // Absolute, so that a mirrored node does not give negative radii.
    Vec3 scale = glm::abs(node.LossyScale());
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            // The size goes in unscaled, as the matrix brings the node's scale.
            geometry.AddBox(node.LocalToWorld(), collider.Center(), shape.size, surface);
            break;
        case ColliderShape::Kind::Sphere: {
            // Spheres and capsules are rarely walked on: their bounding boxes do as obstacles.
            float r = shape.radius * std::max({scale.x, scale.y, scale.z});
            AddOrientedBox(geometry, node, collider.Center(), Vec3(r), surface);
            break;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(shape.direction, 0, 2);
            // The larger scale of the two axes across the capsule: for axis 1 these are 2 and 0.
            float r = shape.radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            Vec3 half(r);
            // Radius 0.5 and height 2 at scale 1 give half sizes (0.5, 1, 0.5). A height of 0.6
            // would give 0.3, less than the radius, so it is raised to 0.5 and the box still holds
            // the round ends.
            half[axis] = std::max(shape.height * scale[axis] * 0.5f, r);
            AddOrientedBox(geometry, node, collider.Center(), half, surface);
            break;
        }
        case ColliderShape::Kind::ConvexMesh: {
            if (!shape.points || shape.points->empty()) break;
            // A copy, since the centre is added to the points and the shape's own must stay as
            // they are. The centre is local, so it goes in before the transform.
            std::vector<Vec3> points = *shape.points;
            for (Vec3& p : points) p += collider.Center();
            geometry.AddConvexHull(node.LocalToWorld(), points, surface);
            break;
        }
    }
}

}  // namespace

NavGeometryCollector::Result NavGeometryCollector::Collect(const Node& root, const std::string& walkableLayer,
                                                           const std::vector<std::string>& obstacleLayers) {
    Result result;
    // Stays -1 when no walkable layer is named; all visited nodes then count as ground and the
    // blocker mask has no effect.
    int walkable = -1;
    if (!walkableLayer.empty()) {
        walkable = Layers::NameToLayer(walkableLayer);
        if (walkable < 0) {
            result.error = "walkableLayer \"" + walkableLayer + "\" is not a layer name";
            return result;
        }
    }
    uint32_t blockers = 0;
    for (size_t i = 0; i < obstacleLayers.size(); ++i) {
        int layer = Layers::NameToLayer(obstacleLayers[i]);
        if (layer < 0) {
            result.error = "obstacleLayers/" + std::to_string(i) + " \"" + obstacleLayers[i] + "\" is not a layer name";
            return result;
        }
        // One bit per layer: layer 3 sets the value 8.
        blockers |= 1u << layer;
    }

    const_cast<Node&>(root).Visit(
        [&](Node& node) {
            // The root is taken even when it is switched off itself.
            if (&node != &root && !node.ActiveSelf()) return false;
            bool ground = walkable < 0 || node.Layer() == walkable;
            // A layer named both as walkable and as obstacle is ground.
            bool blocker = !ground && (blockers & (1u << node.Layer()));
            if (!ground && !blocker) return true;
            for (Collider* collider : node.GetComponents<Collider>()) {
                if (!collider->Enabled() || collider->IsTrigger()) continue;
                AddCollider(result.geometry, *collider,
                            ground ? NavGeometry::Surface::Walkable : NavGeometry::Surface::Blocker);
                // Counts colliders handed over, not solids: a convex mesh without points counts
                // but adds nothing.
                ++(ground ? result.walkableColliders : result.blockerColliders);
            }
            return true;
        },
        true);
    return result;
}

}  // namespace engine
