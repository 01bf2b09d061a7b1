#pragma once
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// A renderer drawing a procedural mesh (see MeshShape for what `size` means per kind). A change
// of shape is told to the node's watcher, so a collider that takes its hull from this mesh follows.
class ShapeRenderer : public Renderer {
public:
    MeshKind Primitive() const { return mesh_; }
    void SetPrimitive(MeshKind kind);
    const Vec3& Size() const { return size_; }
    void SetSize(const Vec3& size);
    int Segments() const { return segments_; }
    void SetSegments(int segments);

    MeshShape Shape() const { return {mesh_, size_, segments_}; }
    // The mesh to draw, built once per distinct shape.
    const MeshData& Mesh() const { return ProceduralMesh::Get(Shape()); }
    Bounds LocalBounds() const override { return ProceduralMesh::LocalBounds(Shape()); }

private:
    void ShapeChanged();

    // Serialised fields.
    MeshKind mesh_ = MeshKind::Box;
    Vec3 size_{1.0f};
    int segments_ = 16;
};

}  // namespace engine
