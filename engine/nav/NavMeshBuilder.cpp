#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <atomic>
#include <chrono>
#include <cmath>

#include "engine/nav/internal/NavMeshDataImpl.h"

namespace engine {

namespace {

constexpr unsigned short kWalkableFlag = 1;
constexpr int kVerticesPerPolygon = 6;

std::atomic<uint64_t> nextMeshId{1};

// Owners for the intermediate Recast data of one build.
struct RecastData {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polyMesh = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~RecastData() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polyMesh);
        rcFreePolyMeshDetail(detail);
    }
    bool Allocated() const { return solid && compact && contours && polyMesh && detail; }
};

rcConfig MakeConfig(const NavBuildSettings& s, const float* bmin, const float* bmax) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = kVerticesPerPolygon;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailMaxError;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Walkable triangles flat enough to stand on get the walkable area; the rest only take space.
std::vector<unsigned char> TriangleAreas(const NavGeometry& geometry, float maxSlopeDegrees) {
    const float minUp = std::cos(maxSlopeDegrees * 3.14159265f / 180.0f);
    const std::vector<float>& v = geometry.Vertices();
    const std::vector<int>& idx = geometry.Indices();
    std::vector<unsigned char> areas(geometry.TriangleCount(), RC_NULL_AREA);
    for (size_t t = 0; t < areas.size(); ++t) {
        if (geometry.Surfaces()[t] != NavGeometry::Surface::Walkable) continue;
        Vec3 a = ToVec3(&v[idx[t * 3] * 3]), b = ToVec3(&v[idx[t * 3 + 1] * 3]), c = ToVec3(&v[idx[t * 3 + 2] * 3]);
        Vec3 n = glm::cross(b - a, c - a);
        float length = glm::length(n);
        if (length > 0.0f && n.y / length > minUp) areas[t] = RC_WALKABLE_AREA;
    }
    return areas;
}

}  // namespace

std::string NavMeshBuilder::CheckSettings(const NavBuildSettings& s) {
    auto positive = [](float value) { return std::isfinite(value) && value > 0.0f; };
    auto nonNegative = [](float value) { return std::isfinite(value) && value >= 0.0f; };
    if (!positive(s.cellSize)) return "cellSize must be above 0";
    if (!positive(s.cellHeight)) return "cellHeight must be above 0";
    if (!positive(s.agentHeight)) return "agentHeight must be above 0";
    if (!nonNegative(s.agentRadius)) return "agentRadius must not be negative";
    if (!nonNegative(s.agentMaxClimb)) return "agentMaxClimb must not be negative";
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) return "agentMaxSlope must be from 0 to below 90";
    if (!nonNegative(s.minRegionArea)) return "minRegionArea must not be negative";
    if (!nonNegative(s.mergeRegionArea)) return "mergeRegionArea must not be negative";
    if (!nonNegative(s.maxEdgeLength)) return "maxEdgeLength must not be negative";
    if (!nonNegative(s.maxSimplificationError)) return "maxSimplificationError must not be negative";
    if (!nonNegative(s.detailSampleDistance)) return "detailSampleDistance must not be negative";
    if (!nonNegative(s.detailMaxError)) return "detailMaxError must not be negative";
    return {};
}

NavMeshBuilder::Result NavMeshBuilder::Build(const NavGeometry& geometry, const NavBuildSettings& settings) {
    auto started = std::chrono::steady_clock::now();
    Result result;
    auto finish = [&](std::string error) {
        result.error = std::move(error);
        result.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return result;
    };

    if (std::string bad = CheckSettings(settings); !bad.empty()) return finish(bad);
    if (!geometry.HasWalkable()) return finish("no walkable geometry");

    const std::vector<float>& verts = geometry.Vertices();
    const int vertexCount = static_cast<int>(geometry.VertexCount());
    const int triangleCount = static_cast<int>(geometry.TriangleCount());
    for (float f : verts)
        if (!std::isfinite(f)) return finish("geometry has a vertex that is not a finite number");

    float bmin[3], bmax[3];
    rcCalcBounds(verts.data(), vertexCount, bmin, bmax);
    rcConfig cfg = MakeConfig(settings, bmin, bmax);
    if (cfg.width > kMaxGridSide || cfg.height > kMaxGridSide)
        return finish("geometry of " + std::to_string(bmax[0] - bmin[0]) + " x " + std::to_string(bmax[2] - bmin[2]) +
                      " units is too large for cellSize " + std::to_string(settings.cellSize));
    if (cfg.width < 1 || cfg.height < 1) return finish("geometry has no horizontal extent");

    rcContext context(false);
    RecastData data;
    if (!data.Allocated()) return finish("out of memory");

    if (!rcCreateHeightfield(&context, *data.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return finish("could not make the height field");
    std::vector<unsigned char> areas = TriangleAreas(geometry, cfg.walkableSlopeAngle);
    if (!rcRasterizeTriangles(&context, verts.data(), vertexCount, geometry.Indices().data(), areas.data(),
                              triangleCount, *data.solid, cfg.walkableClimb))
        return finish("could not voxelise the geometry");

    rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *data.solid);
    rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *data.solid);
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *data.solid);

    if (!rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *data.solid, *data.compact))
        return finish("could not compact the height field");
    if (!rcErodeWalkableArea(&context, cfg.walkableRadius, *data.compact))
        return finish("could not erode the walkable area");
    if (!rcBuildDistanceField(&context, *data.compact)) return finish("could not build the distance field");
    if (!rcBuildRegions(&context, *data.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return finish("could not build regions");
    if (!rcBuildContours(&context, *data.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *data.contours))
        return finish("could not build contours");
    if (!rcBuildPolyMesh(&context, *data.contours, cfg.maxVertsPerPoly, *data.polyMesh))
        return finish("could not build polygons");
    if (data.polyMesh->npolys == 0) return finish("no walkable surface (too small, too steep or too low)");
    if (!rcBuildPolyMeshDetail(&context, *data.polyMesh, *data.compact, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *data.detail))
        return finish("could not build the detail mesh");
    // The detail heights come out one cell above the voxel tops: bring the surface down onto the
    // geometry, so that agents stand on the ground rather than above it.
    for (int i = 0; i < data.detail->nverts; ++i) data.detail->verts[i * 3 + 1] -= cfg.ch;
    fprintf(stderr, "DBG poly y %f detail y %f bmin %f\n", data.polyMesh->bmin[1] + data.polyMesh->verts[1]*cfg.ch, data.detail->verts[1], data.polyMesh->bmin[1]);

    rcPolyMesh& pm = *data.polyMesh;
    if (pm.nverts >= 0xffff) return finish("too many vertices for one mesh (use a coarser cellSize)");
    for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = data.detail->meshes;
    params.detailVerts = data.detail->verts;
    params.detailVertsCount = data.detail->nverts;
    params.detailTris = data.detail->tris;
    params.detailTriCount = data.detail->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) return finish("could not make the mesh data");

    auto impl = std::make_unique<NavMeshData::Impl>();
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh) {
        dtFree(navData);
        return finish("out of memory");
    }
    if (dtStatusFailed(impl->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);
        return finish("could not load the mesh data");
    }
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, NavMeshData::Impl::kMaxPathPolygons * 2)))
        return finish("could not make the mesh query");
    impl->filter.setIncludeFlags(kWalkableFlag);
    impl->filter.setExcludeFlags(0);
    impl->settings = settings;
    impl->boundsMin = ToVec3(pm.bmin);
    impl->boundsMax = ToVec3(pm.bmax);
    impl->polygons = pm.npolys;
    impl->id = nextMeshId++;

    result.polygons = pm.npolys;
    result.mesh = std::shared_ptr<NavMeshData>(new NavMeshData(std::move(impl)));
    return finish({});
}

}  // namespace engine
