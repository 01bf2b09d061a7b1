/*
 * Builds the vertices and triangles of simple solids and flat shapes, and answers questions about
 * their extent and corners. Build cleans up the requested dimensions and picks a shape function,
 * which appends through a MeshBuilder to one MeshData. Get keeps the results in a cache shared
 * across threads under a mutex, and HullPoints reads its corners from there. LocalBounds works
 * from the dimensions alone and builds nothing, so its cases have to agree with the shape
 * functions.
 */
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <memory>
#include <tuple>

namespace engine {

namespace {

// Appends to a mesh it refers to but does not own, so the mesh must outlive the builder. Going
// through Vertex keeps positions, normals and uvs the same length, which lets one index address
// all three.
class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& mesh) : mesh_(mesh) {}

    uint32_t Vertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
        mesh_.positions.push_back(position);
        mesh_.normals.push_back(normal);
        mesh_.uvs.push_back(uv);
        return static_cast<uint32_t>(mesh_.positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { mesh_.indices.insert(mesh_.indices.end(), {a, b, c}); }

    // A rectangle centred on `centre` spanning +-u along `uAxis` and +-v along `vAxis` (unit axes);
    // cross(uAxis, vAxis) is its outward normal.
    void Face(const Vec3& centre, const Vec3& uAxis, float u, const Vec3& vAxis, float v) {
        // The corners run a, b, c, d around this normal, so both triangles wind the way MeshData
        // requires. Swapping the two axes in a call flips the face.
        Vec3 normal = glm::cross(uAxis, vAxis);
        Vec3 du = uAxis * u;
        Vec3 dv = vAxis * v;
        uint32_t a = Vertex(centre - du - dv, normal, {0, 0});
        uint32_t b = Vertex(centre + du - dv, normal, {1, 0});
        uint32_t c = Vertex(centre + du + dv, normal, {1, 1});
        uint32_t d = Vertex(centre - du + dv, normal, {0, 1});
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Rings of vertices around Y (each ring: `sectors` + 1 vertices, the seam doubled for uvs),
    // stitched from one ring to the next; rings run from top to bottom.
    void StitchRings(uint32_t first, int rings, int sectors, bool topPole, bool bottomPole) {
        // The ring step is one more than `sectors` because of the doubled seam vertex. With 16
        // sectors, vertex j of ring i is at first + 17i + j.
        int stride = sectors + 1;
        for (int i = 0; i + 1 < rings; ++i)
            for (int j = 0; j < sectors; ++j) {
                uint32_t a = first + i * stride + j;
                uint32_t d = a + 1;
                uint32_t b = a + stride;
                uint32_t c = b + 1;
                // At a pole a whole ring sits on one point, so one triangle of each quad would
                // have no area and is left out. A sphere of 16 sectors has 8 bands: 256 triangles
                // less 16 at each pole, 224 in all.
                if (!(topPole && i == 0)) Triangle(a, d, c);
                if (!(bottomPole && i + 2 == rings)) Triangle(a, c, b);
            }
    }

    // A flat disc at height y facing up (+Y) or down.
    void Disc(float y, float rx, float rz, int sectors, bool up) {
        Vec3 normal{0, up ? 1.0f : -1.0f, 0};
        uint32_t centre = Vertex({0, y, 0}, normal, {0.5f, 0.5f});
        // Taken after the centre is added, so it is the index of the first rim vertex.
        uint32_t first = static_cast<uint32_t>(mesh_.positions.size());
        for (int j = 0; j <= sectors; ++j) {
            float phi = 2.0f * math::kPi * j / sectors;
            float c = std::cos(phi);
            float s = std::sin(phi);
            Vertex({rx * c, y, rz * s}, normal, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        for (int j = 0; j < sectors; ++j) {
            // The rim runs from +X towards +Z, so the two facings need opposite winding to match
            // their normals.
            if (up)
                Triangle(centre, first + j + 1, first + j);
            else
                Triangle(centre, first + j, first + j + 1);
        }
    }

private:
    MeshData& mesh_;
};

// Divides per axis with a floor of 1e-6 on the divisor, so a shape flattened to zero on an axis
// still gets finite normals. Divisors are expected to be non-negative, since a negative one would
// be replaced by the floor.
Vec3 SafeDivide(const Vec3& v, const Vec3& by) {
    return {v.x / std::max(by.x, 1e-6f), v.y / std::max(by.y, 1e-6f), v.z / std::max(by.z, 1e-6f)};
}

// Each face has four vertices of its own, 24 in total, so normals stay flat across the edges. The
// axis order of each call is chosen so that its cross product points outwards.
void BuildBox(MeshBuilder& b, const Vec3& half) {
    const Vec3 x = math::kRight, y = math::kUp, z = math::kForward;
    b.Face(x * half.x, y, half.y, z, half.z);
    b.Face(-x * half.x, z, half.z, y, half.y);
    b.Face(y * half.y, z, half.z, x, half.x);
    b.Face(-y * half.y, x, half.x, z, half.z);
    b.Face(z * half.z, x, half.x, y, half.y);
    b.Face(-z * half.z, y, half.y, x, half.x);
}

void BuildSphere(MeshBuilder& b, MeshData& mesh, const Vec3& half, int sectors) {
    // Two bands are the least that work: with one, both rings would be poles and StitchRings would
    // skip every triangle.
    int rings = std::max(2, sectors / 2);
    uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (int i = 0; i <= rings; ++i) {
        float theta = math::kPi * i / rings;
        for (int j = 0; j <= sectors; ++j) {
            float phi = 2.0f * math::kPi * j / sectors;
            Vec3 unit{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            // Scaling the unit sphere by `half` means its normals must be divided by `half` to
            // stay perpendicular. With half (2, 1, 1), the direction (0.71, 0.71, 0) gets a normal
            // along (0.35, 0.71, 0), leaning towards the short axis.
            b.Vertex(unit * half, math::SafeNormalize(SafeDivide(unit, half)),
                     {static_cast<float>(j) / sectors, 1.0f - static_cast<float>(i) / rings});
        }
    }
    b.StitchRings(first, rings + 1, sectors, true, true);
}

void BuildCapsule(MeshBuilder& b, MeshData& mesh, const Vec3& size, int sectors) {
    float radius = 0.5f * std::max(size.x, size.z);
    float height = std::max(size.y, 2.0f * radius);
    // Half the length of the straight side, and so how far each hemisphere's centre is shifted
    // from the origin. Size (1, 2, 1) gives radius 0.5, height 2 and 0.5 here.
    float straight = 0.5f * height - radius;
    if (straight <= 1e-6f) {  // no straight part: a ball
        BuildSphere(b, mesh, Vec3{radius}, sectors);
        return;
    }
    int half = std::max(1, sectors / 4);  // rings per hemisphere
    uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    int rings = 0;
    for (int hemisphere = 0; hemisphere < 2; ++hemisphere)
        for (int k = 0; k <= half; ++k, ++rings) {
            // Both hemispheres emit the equator, one shifted up and one down, and the band
            // stitched between those two rings is the straight side. With 16 sectors, `half` is 4
            // and there are 10 rings.
            int i = hemisphere * half + k;  // 0..2*half, the equator twice
            float theta = math::kPi * i / (2 * half);
            float offset = hemisphere == 0 ? straight : -straight;
            for (int j = 0; j <= sectors; ++j) {
                float phi = 2.0f * math::kPi * j / sectors;
                Vec3 unit{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
                Vec3 position = unit * radius + Vec3{0, offset, 0};
                // The uv follows the actual height, from 1 at the top to 0 at the bottom, so the
                // texture is not squeezed on the straight part.
                b.Vertex(position, unit, {static_cast<float>(j) / sectors, 0.5f + position.y / height});
            }
        }
    b.StitchRings(first, rings, sectors, true, true);
}

void BuildCylinder(MeshBuilder& b, MeshData& mesh, const Vec3& size, int sectors) {
    float rx = 0.5f * size.x, rz = 0.5f * size.z, hy = 0.5f * size.y;
    uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (int ring = 0; ring < 2; ++ring) {
        float y = ring == 0 ? hy : -hy;
        for (int j = 0; j <= sectors; ++j) {
            float phi = 2.0f * math::kPi * j / sectors;
            float c = std::cos(phi), s = std::sin(phi);
            b.Vertex({rx * c, y, rz * s}, math::SafeNormalize(Vec3{c / std::max(rx, 1e-6f), 0, s / std::max(rz, 1e-6f)}),
                     {static_cast<float>(j) / sectors, ring == 0 ? 1.0f : 0.0f});
        }
    }
    b.StitchRings(first, 2, sectors, false, false);
    // The caps add their own rim vertices rather than reuse the side's, because the normals differ
    // there and the edge must stay sharp.
    b.Disc(hy, rx, rz, sectors, true);
    b.Disc(-hy, rx, rz, sectors, false);
}

void BuildCone(MeshBuilder& b, const Vec3& size, int sectors) {
    float rx = 0.5f * size.x, rz = 0.5f * size.z, hy = 0.5f * size.y;
    // The radius shrinks to nothing over the full height, hence size.y and not hy in the Y term.
    // With rx 0.5 and height 1, the normal at phi 0 lies along (2, 1, 0), perpendicular to the
    // slant (-0.5, 1, 0).
    auto slantNormal = [&](float phi) {
        return math::SafeNormalize(Vec3{std::cos(phi) / std::max(rx, 1e-6f), 1.0f / std::max(size.y, 1e-6f),
                                        std::sin(phi) / std::max(rz, 1e-6f)});
    };
    for (int j = 0; j < sectors; ++j) {
        float phi0 = 2.0f * math::kPi * j / sectors;
        float phi1 = 2.0f * math::kPi * (j + 1) / sectors;
        uint32_t a = b.Vertex({rx * std::cos(phi0), -hy, rz * std::sin(phi0)}, slantNormal(phi0),
                              {static_cast<float>(j) / sectors, 0});
        // Every slice has its own apex vertex, since no single normal suits the tip; it takes the
        // direction halfway across the slice.
        uint32_t apex = b.Vertex({0, hy, 0}, slantNormal(0.5f * (phi0 + phi1)),
                                 {(j + 0.5f) / sectors, 1});
        uint32_t c = b.Vertex({rx * std::cos(phi1), -hy, rz * std::sin(phi1)}, slantNormal(phi1),
                              {static_cast<float>(j + 1) / sectors, 0});
        b.Triangle(a, apex, c);
    }
    b.Disc(-hy, rx, rz, sectors, false);
}

}  // namespace

MeshData ProceduralMesh::Build(const MeshShape& shape) {
    MeshData mesh;
    MeshBuilder b(mesh);
    // Negative sizes collapse to zero and fewer than 3 segments become 3, so the shape functions
    // can rely on both.
    Vec3 size = glm::max(shape.size, Vec3{0.0f});
    Vec3 half = 0.5f * size;
    int sectors = std::max(3, shape.segments);
    switch (shape.kind) {
        case MeshKind::Box: BuildBox(b, half); break;
        case MeshKind::Sphere: BuildSphere(b, mesh, half, sectors); break;
        case MeshKind::Capsule: BuildCapsule(b, mesh, size, sectors); break;
        case MeshKind::Cylinder: BuildCylinder(b, mesh, size, sectors); break;
        case MeshKind::Cone: BuildCone(b, size, sectors); break;
        case MeshKind::Plane: b.Face({0, 0, 0}, math::kForward, half.z, math::kRight, half.x); break;
        case MeshKind::Quad: b.Face({0, 0, 0}, math::kUp, half.y, math::kRight, half.x); break;
    }
    return mesh;
}

const MeshData& ProceduralMesh::Get(const MeshShape& shape) {
    using Key = std::tuple<int, float, float, float, int>;
    // Shared by every engine: a mesh is a pure function of its shape, made once and never changed.
    static std::map<Key, std::unique_ptr<MeshData>> cache;
    static std::mutex mutex;
    Key key{static_cast<int>(shape.kind), shape.size.x, shape.size.y, shape.size.z, shape.segments};
    // Held through the build as well, so two threads asking for the same shape cannot both make
    // it.
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    if (!slot) slot = std::make_unique<MeshData>(Build(shape));
    // The reference stays valid after unlocking: the mesh is held by pointer and entries are never
    // erased or replaced.
    return *slot;
}

// Gives the extent of the ideal shape; with few segments the built mesh may not reach it on every
// side. A capsule of size (1, 0.5, 1) becomes a ball with extents of 0.5, as in BuildCapsule.
Bounds ProceduralMesh::LocalBounds(const MeshShape& shape) {
    Vec3 size = glm::max(shape.size, Vec3{0.0f});
    switch (shape.kind) {
        case MeshKind::Capsule: {
            float diameter = std::max(size.x, size.z);
            return {Vec3{0.0f}, 0.5f * Vec3{diameter, std::max(size.y, diameter), diameter}};
        }
        case MeshKind::Plane: return {Vec3{0.0f}, 0.5f * Vec3{size.x, 0.0f, size.z}};
        case MeshKind::Quad: return {Vec3{0.0f}, 0.5f * Vec3{size.x, size.y, 0.0f}};
        default: return {Vec3{0.0f}, 0.5f * size};
    }
}

std::vector<Vec3> ProceduralMesh::HullPoints(const MeshShape& shape) {
    const MeshData& mesh = Get(shape);
    std::vector<Vec3> points;
    // Vertices doubled for normals or uvs merge here, so a box's 24 become 8. The tolerance also
    // catches seam vertices, whose sine and cosine at a full turn differ slightly from those at
    // zero. Each vertex is compared with all points kept so far, so the cost grows quadratically.
    for (const Vec3& p : mesh.positions)
        if (std::none_of(points.begin(), points.end(), [&](const Vec3& q) { return glm::length(q - p) < 1e-5f; }))
            points.push_back(p);
    return points;
}

}  // namespace engine
