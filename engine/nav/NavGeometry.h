#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

// World-space solids a navigation mesh is built from: triangles, and upright prisms (boxes that
// stand straight, with any turn about the vertical) that the voxeliser fills directly. Walkable
// solids become floor where their tops are flat enough; blockers only take space (walls, crates).
class NavGeometry {
public:
    enum class Surface : uint8_t { Walkable, Blocker };

    // A solid between two heights over a convex outline in the horizontal plane.
    struct Prism {
        std::vector<Vec2> outline;  // (x, z), convex, in order
        float bottom = 0.0f;
        float top = 0.0f;
        Surface surface = Surface::Walkable;
    };

    // A triangle wound so that (b - a) x (c - a) points out of the solid (up for a floor).
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, Surface surface = Surface::Walkable);
    // A box of `size` around the local point `center`, placed by `localToWorld` (scale and
    // mirroring included). Upright boxes are kept as prisms, tilted ones as triangles.
    void AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, Surface surface = Surface::Walkable);
    // An axis-aligned box in world space.
    void AddBox(const Vec3& worldMin, const Vec3& worldMax, Surface surface = Surface::Walkable);
    // The convex hull of local points placed by `localToWorld`; flat point sets become their
    // oriented bounding box.
    void AddConvexHull(const Mat4& localToWorld, const std::vector<Vec3>& points, Surface surface = Surface::Walkable);

    void AddPrism(Prism prism);

    void Clear();
    // A hash of every solid: equal geometry gives an equal fingerprint.
    uint64_t Fingerprint() const;
    bool Empty() const { return surfaces_.empty() && prisms_.empty(); }
    size_t TriangleCount() const { return surfaces_.size(); }
    size_t VertexCount() const { return vertices_.size() / 3; }
    bool HasWalkable() const;

    // Flat arrays as the voxeliser reads them.
    const std::vector<float>& Vertices() const { return vertices_; }  // x, y, z per vertex
    const std::vector<int>& Indices() const { return indices_; }      // three per triangle
    const std::vector<Surface>& Surfaces() const { return surfaces_; }  // one per triangle
    const std::vector<Prism>& Prisms() const { return prisms_; }
    // World bounds of everything; false when empty.
    bool Bounds(Vec3& min, Vec3& max) const;

private:
    int AddVertex(const Vec3& v);
    // Adds a triangle of a convex solid, turned so that it faces away from `inside`.
    void AddOutwardTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside, Surface surface);
    void AddCorners(const Vec3 corners[8], Surface surface);

    std::vector<float> vertices_;
    std::vector<int> indices_;
    std::vector<Surface> surfaces_;
    std::vector<Prism> prisms_;
};

}  // namespace engine
