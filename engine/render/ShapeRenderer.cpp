/*
 * Stores the shape parameters of a procedural mesh and announces changes to them. The registered
 * fields go through the same setters as game code, and each setter ends in ShapeChanged only when
 * the value really differs.
 */
#include "engine/render/ShapeRenderer.h"

#include "engine/core/Node.h"
#include "engine/core/NodeWatcher.h"

namespace engine {

KUJI_REGISTER_COMPONENT(ShapeRenderer) {
    RegisterEnum<MeshKind>({{"Box", MeshKind::Box},
                            {"Sphere", MeshKind::Sphere},
                            {"Capsule", MeshKind::Capsule},
                            {"Cylinder", MeshKind::Cylinder},
                            {"Cone", MeshKind::Cone},
                            {"Plane", MeshKind::Plane},
                            {"Quad", MeshKind::Quad}});
    type.Base<Renderer>()
        .Field("mesh", &ShapeRenderer::Primitive, &ShapeRenderer::SetPrimitive)
        .Field("size", &ShapeRenderer::Size, &ShapeRenderer::SetSize)
        .Field("segments", &ShapeRenderer::Segments, &ShapeRenderer::SetSegments);
}

void ShapeRenderer::SetPrimitive(MeshKind kind) {
    if (kind == mesh_) return;
    // Stored before the announcement, so a watcher that reads Shape() in response sees the new
    // value.
    mesh_ = kind;
    ShapeChanged();
}

void ShapeRenderer::SetSize(const Vec3& size) {
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

void ShapeRenderer::SetSegments(int segments) {
    if (segments == segments_) return;
    segments_ = segments;
    ShapeChanged();
}

void ShapeRenderer::ShapeChanged() {
    Node* node = GetNode();
    // Without a node or a watcher the new shape is still kept, only nobody is told.
    if (node && node->Watcher()) node->Watcher()->DrawnShapeChanged(*node);
}

}  // namespace engine
