#pragma once
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// A renderer drawing a procedural mesh (see MeshShape for what `size` means per kind).
class ShapeRenderer : public Renderer {
public:
    // Serialised fields.
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1.0f};
    int segments = 16;

    MeshShape Shape() const { return {mesh, size, segments}; }
    // The mesh to draw, built once per distinct shape.
    const MeshData& Mesh() const { return ProceduralMesh::Get(Shape()); }
    Bounds LocalBounds() const override { return ProceduralMesh::LocalBounds(Shape()); }
};

}  // namespace engine
