#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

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
    float side = glm::dot(normal, a - inside);
    // A face through the inside point (a flat solid): let it face up so that it can be walked on.
    if (std::abs(side) <= 1e-6f * glm::length(normal) * std::max(1.0f, glm::length(a - inside))) side = normal.y;
    if (side >= 0.0f)
        AddTriangle(a, b, c, surface);
    else
        AddTriangle(a, c, b, surface);
}

void NavGeometry::AddCorners(const Vec3 corners[8], Surface surface) {
    Vec3 inside{0.0f};
    for (int i = 0; i < 8; ++i) inside += corners[i];
    inside /= 8.0f;
    for (const auto& t : kBoxTriangles)
        AddOutwardTriangle(corners[t[0]], corners[t[1]], corners[t[2]], inside, surface);
}

void NavGeometry::AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, Surface surface) {
    Vec3 half = glm::abs(size) * 0.5f;
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        Vec3 local{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
        corners[i] = Transform(localToWorld, center + local);
    }
    // Upright when the box's own vertical stays vertical and its sides stay level.
    Vec3 up = Vec3(localToWorld[1]), side = Vec3(localToWorld[0]), front = Vec3(localToWorld[2]);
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
    for (int i : {0, 1, 5, 4}) prism.outline.emplace_back(corners[i].x, corners[i].z);
    prism.bottom = std::min(corners[0].y, corners[2].y);
    prism.top = std::max(corners[0].y, corners[2].y);
    AddPrism(std::move(prism));
}

void NavGeometry::AddPrism(Prism prism) {
    if (prism.outline.size() < 3 || !(prism.top >= prism.bottom)) return;
    prisms_.push_back(std::move(prism));
}

bool NavGeometry::Bounds(Vec3& min, Vec3& max) const {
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
    Vec3 center = (worldMin + worldMax) * 0.5f;
    AddBox(Mat4(1.0f), center, worldMax - worldMin, surface);
}

void NavGeometry::AddConvexHull(const Mat4& localToWorld, const std::vector<Vec3>& points, Surface surface) {
    if (points.size() < 4 || points.size() > kMaxHullPoints) {
        if (points.empty()) return;
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const Vec3& p : points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        AddBox(localToWorld, (lo + hi) * 0.5f, hi - lo, surface);
        return;
    }
    std::vector<Vec3> world;
    world.reserve(points.size());
    Vec3 inside{0.0f};
    for (const Vec3& p : points) {
        world.push_back(Transform(localToWorld, p));
        inside += world.back();
    }
    inside /= static_cast<float>(world.size());
    Vec3 lo = world[0], hi = world[0];
    for (const Vec3& p : world) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float tolerance = 1e-4f * std::max(1.0f, glm::length(hi - lo));
    // Hull faces by brute force: a triangle of points is a face when every point lies on one side.
    // Coplanar points give overlapping faces, which the voxeliser does not mind.
    size_t before = surfaces_.size();
    const size_t n = world.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k) {
                Vec3 normal = glm::cross(world[j] - world[i], world[k] - world[i]);
                float length = glm::length(normal);
                if (length < 1e-8f) continue;
                normal /= length;
                bool anyAbove = false, anyBelow = false;
                for (size_t m = 0; m < n && !(anyAbove && anyBelow); ++m) {
                    float d = glm::dot(normal, world[m] - world[i]);
                    anyAbove |= d > tolerance;
                    anyBelow |= d < -tolerance;
                }
                if (anyAbove && anyBelow) continue;
                AddOutwardTriangle(world[i], world[j], world[k], inside, surface);
            }
    if (surfaces_.size() == before) {  // flat or degenerate: keep its box
        Vec3 llo(std::numeric_limits<float>::max()), lhi(-std::numeric_limits<float>::max());
        for (const Vec3& p : points) {
            llo = glm::min(llo, p);
            lhi = glm::max(lhi, p);
        }
        AddBox(localToWorld, (llo + lhi) * 0.5f, lhi - llo, surface);
    }
}

void NavGeometry::Clear() {
    vertices_.clear();
    indices_.clear();
    surfaces_.clear();
    prisms_.clear();
}

bool NavGeometry::HasWalkable() const {
    if (std::find(surfaces_.begin(), surfaces_.end(), Surface::Walkable) != surfaces_.end()) return true;
    for (const Prism& prism : prisms_)
        if (prism.surface == Surface::Walkable) return true;
    return false;
}

}  // namespace engine
