/*
 * Collects world-space solids in two stores: flat vertex, index and surface arrays for triangles,
 * and a list of prisms for upright boxes. AddBox looks at the axes of its transform to pick the
 * store; AddConvexHull lets Bullet find the hull and cuts its faces into triangles. Faces of
 * closed solids pass through AddOutwardTriangle, which settles their winding, because the mesh
 * builder tells floors from ceilings by the direction of the normal. Vertices are not shared, so a
 * triangle adds three vertices, three indices and one surface, and these arrays must stay in step.
 */
#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <LinearMath/btConvexHullComputer.h>

namespace engine {

namespace {

// With w = 1 the translation counts too; w is dropped afterwards, which fits matrices without
// perspective.
Vec3 Transform(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); }

// Box faces as corner indices (corner bit 0: +x, bit 1: +y, bit 2: +z), two triangles each.
constexpr int kBoxTriangles[12][3] = {
    {0, 2, 3}, {0, 3, 1},  // -z
    {4, 5, 7}, {4, 7, 6},  // +z
    {0, 4, 6}, {0, 6, 2},  // -x
    {1, 3, 7}, {1, 7, 5},  // +x
    {0, 1, 5}, {0, 5, 4},  // -y
    {2, 6, 7}, {2, 7, 3},  // +y
};

}  // namespace

int NavGeometry::AddVertex(const Vec3& v) {
    vertices_.push_back(v.x);
    vertices_.push_back(v.y);
    vertices_.push_back(v.z);
    // The index of the vertex just added: after nine floats it is 9 / 3 - 1 = 2.
    return static_cast<int>(vertices_.size() / 3 - 1);
}

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, Surface surface) {
    indices_.push_back(AddVertex(a));
    indices_.push_back(AddVertex(b));
    indices_.push_back(AddVertex(c));
    surfaces_.push_back(surface);
}

void NavGeometry::AddOutwardTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside,
                                     Surface surface) {
    Vec3 normal = glm::cross(b - a, c - a);
    // Positive when the normal points away from `inside`. With `inside` at the origin and a = (0,
    // 1, 0), a normal of (0, 2, 0) gives 2 and the order stays; (0, -2, 0) gives -2 and b and c
    // are swapped.
    float side = glm::dot(normal, a - inside);
    // A face through the inside point (a flat solid): let it face up so that it can be walked on.
    if (std::abs(side) <= 1e-6f * glm::length(normal) * std::max(1.0f, glm::length(a - inside))) side = normal.y;
    if (side >= 0.0f)
        AddTriangle(a, b, c, surface);
    else
        AddTriangle(a, c, b, surface);
}

void NavGeometry::AddCorners(const Vec3 corners[8], Surface surface) {
    // The mean of the corners is the box's centre, also when the transform shears or mirrors it.
    // For a box without thickness it lies in the faces themselves, which AddOutwardTriangle
    // handles apart.
    Vec3 inside{0.0f};
    for (int i = 0; i < 8; ++i) inside += corners[i];
    inside /= 8.0f;
    for (const auto& t : kBoxTriangles)
        AddOutwardTriangle(corners[t[0]], corners[t[1]], corners[t[2]], inside, surface);
}

void NavGeometry::AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, Surface surface) {
    // A negative size would put the set bits on the minus side and break the corner numbering.
    Vec3 half = glm::abs(size) * 0.5f;
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, so it lies at +x, -y, +z.
        Vec3 local{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
        corners[i] = Transform(localToWorld, center + local);
    }
    // Upright when the box's own vertical stays vertical and its sides stay level.
    Vec3 up = Vec3(localToWorld[1]), side = Vec3(localToWorld[0]), front = Vec3(localToWorld[2]);
    // The tolerances below scale with the axis lengths, so a large or tiny box is judged by its
    // tilt alone. A box whose vertical axis is scaled to nothing fails the first test and becomes
    // triangles.
    float upLength = glm::length(up);
    bool upright = upLength > 1e-6f && std::abs(up.x) + std::abs(up.z) <= 1e-5f * upLength &&
                   std::abs(side.y) <= 1e-5f * std::max(glm::length(side), 1e-6f) &&
                   std::abs(front.y) <= 1e-5f * std::max(glm::length(front), 1e-6f);
    if (!upright) {
        AddCorners(corners, surface);
        return;
    }
    // Corners 0, 1, 5, 4 go round the bottom face (bits: x, then z).
    Prism prism;
    prism.surface = surface;
    // The outline's y member holds world z.
    for (int i : {0, 1, 5, 4}) prism.outline.emplace_back(corners[i].x, corners[i].z);
    // Corners 0 and 2 differ just in the vertical bit. A negative vertical scale puts corner 0 on
    // top, hence min and max.
    prism.bottom = std::min(corners[0].y, corners[2].y);
    prism.top = std::max(corners[0].y, corners[2].y);
    AddPrism(std::move(prism));
}

void NavGeometry::AddPrism(Prism prism) {
    // Written as a negation so that a height that is not a number is turned away too. Equal
    // heights pass: a flat prism is a valid floor.
    if (prism.outline.size() < 3 || !(prism.top >= prism.bottom)) return;
    prisms_.push_back(std::move(prism));
}

bool NavGeometry::Bounds(Vec3& min, Vec3& max) const {
    // `min` and `max` keep their old values here, so callers must look at the result first.
    if (Empty()) return false;
    min = Vec3(std::numeric_limits<float>::max());
    max = Vec3(-std::numeric_limits<float>::max());
    for (size_t i = 0; i + 2 < vertices_.size(); i += 3) {
        Vec3 v(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    for (const Prism& prism : prisms_)
        for (const Vec2& p : prism.outline) {
            min = glm::min(min, Vec3(p.x, prism.bottom, p.y));
            max = glm::max(max, Vec3(p.x, prism.top, p.y));
        }
    return true;
}

void NavGeometry::AddBox(const Vec3& worldMin, const Vec3& worldMax, Surface surface) {
    // The corners may come in swapped order, since the other overload takes the absolute size.
    Vec3 center = (worldMin + worldMax) * 0.5f;
    AddBox(Mat4(1.0f), center, worldMax - worldMin, surface);
}

void NavGeometry::AddConvexHull(const Mat4& localToWorld, const std::vector<Vec3>& points, Surface surface) {
    if (points.empty()) return;
    std::vector<Vec3> world;
    world.reserve(points.size());
    for (const Vec3& p : points) world.push_back(Transform(localToWorld, p));
    btConvexHullComputer hull;
    // Fewer than four points cannot enclose a volume; the hull then stays empty and the box below
    // takes over. Bullet steps through the points by sizeof(Vec3), with no shrinking.
    if (points.size() >= 4)
        hull.compute(&world[0].x, static_cast<int>(sizeof(Vec3)), static_cast<int>(world.size()), 0.0f, 0.0f);
    if (hull.faces.size() < 4) {  // flat or degenerate: keep its box
        // Measured on the local points, so that AddBox turns the box with the transform instead of
        // boxing the turned points.
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const Vec3& p : points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        AddBox(localToWorld, (lo + hi) * 0.5f, hi - lo, surface);
        return;
    }
    // The mean of a convex solid's vertices lies within it, which is what the winding test needs.
    Vec3 inside{0.0f};
    for (int i = 0; i < hull.vertices.size(); ++i)
        inside += Vec3(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    inside /= static_cast<float>(hull.vertices.size());
    auto vertex = [&hull](int index) {
        const btVector3& v = hull.vertices[index];
        return Vec3(v.x(), v.y(), v.z());
    };
    // Each face is a ring of edges: a fan of triangles from its first vertex.
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        Vec3 origin = vertex(first->getSourceVertex());
        // For a face v0 v1 v2 v3 the walk starts at edge v1-v2 and gives (v0, v1, v2), then (v0,
        // v2, v3), and stops at v3-v0, which would give a triangle without area.
        for (const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
             edge->getNextEdgeOfFace() != first; edge = edge->getNextEdgeOfFace())
            AddOutwardTriangle(origin, vertex(edge->getSourceVertex()), vertex(edge->getTargetVertex()), inside, surface);
    }
}

uint64_t NavGeometry::Fingerprint() const {
    uint64_t hash = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, so order matters: the same solids added in
    // another order generally hash differently.
    auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    mix(vertices_.data(), vertices_.size() * sizeof(float));
    mix(indices_.data(), indices_.size() * sizeof(int));
    mix(surfaces_.data(), surfaces_.size() * sizeof(Surface));
    for (const Prism& prism : prisms_) {
        // Prisms are hashed member by member, because the struct's raw bytes would bring in the
        // vector's pointers and padding.
        mix(prism.outline.data(), prism.outline.size() * sizeof(Vec2));
        mix(&prism.bottom, sizeof prism.bottom);
        mix(&prism.top, sizeof prism.top);
        mix(&prism.surface, sizeof prism.surface);
    }
    return hash;
}

void NavGeometry::Clear() {
    vertices_.clear();
    indices_.clear();
    surfaces_.clear();
    prisms_.clear();
}

// Looks at the surface tag alone; a walkable solid may still prove too steep or too small during
// the build.
bool NavGeometry::HasWalkable() const {
    if (std::find(surfaces_.begin(), surfaces_.end(), Surface::Walkable) != surfaces_.end()) return true;
    for (const Prism& prism : prisms_)
        if (prism.surface == Surface::Walkable) return true;
    return false;
}

}  // namespace engine
