#pragma once
// The Detour side of a navigation mesh. Included only by the navigation module's sources.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <string>
#include <vector>

#include "engine/nav/NavMeshData.h"

namespace engine {

struct NavMeshData::Impl {
    // Longest routes and corner lists computed in one go.
    static constexpr int kMaxPathPolygons = 2048;
    static constexpr int kMaxCorners = 512;
    // Polygons agents may walk on carry this flag; the query filter takes only them.
    static constexpr unsigned short kWalkableFlag = 1;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavBuildSettings settings;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    int polygons = 0;
    uint64_t id = 0;

    Impl() = default;
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Makes the mesh from one tile of Detour data, its query and filter, and gives it a new id: ""
    // or why it could not. The tile (allocated with dtAlloc) is taken over either way.
    std::string Init(unsigned char* tile, int size);
    // The mesh's tile as Detour keeps it.
    const dtMeshTile& Tile() const;

    // The polygon nearest to `point` within the reach box (0 when none), and the point on it.
    dtPolyRef FindReachable(const Vec3& point, Vec3& nearest) const;
    // The polygon with the point nearest to `point` within a sphere (0 when none).
    dtPolyRef FindNearestInSphere(const Vec3& point, float radius, Vec3& nearest) const;
    // Corners from `from` to `to` over `polygons`.
    void StraightPath(const Vec3& from, const Vec3& to, const dtPolyRef* route, int count,
                      std::vector<Vec3>& corners) const;
};

inline const float* Floats(const Vec3& v) { return &v.x; }
inline float* Floats(Vec3& v) { return &v.x; }
inline Vec3 ToVec3(const float* f) { return Vec3(f[0], f[1], f[2]); }

}  // namespace engine
