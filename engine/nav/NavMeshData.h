#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/math/Math.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavPath.h"

namespace engine {

// A built navigation mesh and the queries on it. Made by NavMeshBuilder or read back from a
// baked file by NavMeshFile; shared by the surface that holds it and the navigation system while
// it is the active mesh.
class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // How far (horizontally, vertically) a path end or an agent may be from the mesh and still
    // count as on it.
    static constexpr float kReachHorizontal = 1.0f;
    static constexpr float kReachVertical = 2.0f;

    // The nearest point of the mesh within `maxDistance` of `point`, if any.
    std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance) const;
    // A path from `from` to `to`. Each end must be within reach of the mesh, or the path is invalid.
    NavPath CalculatePath(const Vec3& from, const Vec3& to) const;
    // The same, into `path`; true for complete and partial paths.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const;

    int PolygonCount() const;
    Vec3 BoundsMin() const;
    Vec3 BoundsMax() const;
    const NavBuildSettings& Settings() const;
    // Unique per built mesh, never reused.
    uint64_t Id() const;

    // The library side; only the navigation module's sources see its definition.
    struct Impl;
    Impl& GetImpl() const { return *impl_; }

private:
    friend class NavMeshBuilder;
    friend class NavMeshFile;
    explicit NavMeshData(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
