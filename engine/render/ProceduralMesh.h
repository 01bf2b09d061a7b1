#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/math/Bounds.h"

namespace engine {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

// A procedural mesh, centred on its node's origin. `size` is the whole extent along each axis:
//  Box       size.x by size.y by size.z;
//  Sphere    an ellipsoid of diameters size.x, size.y, size.z;
//  Capsule   along Y: radius max(size.x, size.z) / 2, total height max(size.y, 2 x radius);
//  Cylinder  along Y: diameters size.x and size.z, height size.y;
//  Cone      base (diameters size.x, size.z) at y = -size.y / 2, apex at +size.y / 2;
//  Plane     size.x by size.z in the XZ plane, facing +Y;
//  Quad      size.x by size.y in the XY plane, facing -Z (towards a default camera behind it).
// `segments` is the number of slices around round shapes (at least 3; 16 by default).
struct MeshShape {
    MeshKind kind = MeshKind::Box;
    Vec3 size{1.0f};
    int segments = 16;
    bool operator==(const MeshShape&) const = default;
};

// Triangles as index triples. For every triangle (a, b, c), cross(b - a, c - a) points out of
// the surface, along the normals: in this engine's left-handed frame (Y up, +Z forward) a front
// face seen from outside runs clockwise on screen.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;

    size_t TriangleCount() const { return indices.size() / 3; }
};

class ProceduralMesh {
public:
    static MeshData Build(const MeshShape& shape);
    // A built mesh kept for the program's life, one per distinct shape (the window draws these).
    static const MeshData& Get(const MeshShape& shape);
    static Bounds LocalBounds(const MeshShape& shape);
    // The distinct corner points, for convex colliders built from a mesh.
    static std::vector<Vec3> HullPoints(const MeshShape& shape);
};

}  // namespace engine
