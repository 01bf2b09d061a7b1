/*
 * Builds a Detour mesh from solids in a single run through Recast. Settings are checked and turned
 * from world units into cells; triangles and prisms are then voxelised into one height field,
 * filtered for steps and headroom, shrunk by the agent's radius, split into regions, traced as
 * contours and joined into polygons, which Detour packs into one data block. Each stage reads what
 * an earlier one made, so the order is fixed. RecastData owns the intermediate results and frees
 * them on every way out, and failures leave through one helper that records message and time.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/nav/internal/NavMeshDataImpl.h"

namespace engine {

namespace {

// Six is the most Detour accepts for one polygon.
constexpr int kVerticesPerPolygon = 6;

// Owners for the intermediate Recast data of one build.
struct RecastData {
    // These allocations can fail and leave null, so Allocated must be asked before the members are
    // used.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polyMesh = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    // Recast's free functions accept null, which covers a failed allocation as well as the height
    // field that Build releases early.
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
    // Height and radius round up and climb rounds down, so rounding never promises the agent more
    // than it can do. With cells of 0.25 and 0.1, a height of 1.75 becomes 18, a climb of 0.45
    // becomes 4 and a radius of 0.6 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // In cells: 12 / 0.25 = 48. With 0 Recast does not split long edges.
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // Areas are divided by the area of a cell: 4 / (0.25 * 0.25) = 64 cells, and 20 gives 320.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = kVerticesPerPolygon;
    // Back in world units: 6 cells of 0.25 are 1.5. The lower limit of one cell matters because
    // Recast takes no height samples inside polygons for a distance of 0.
    cfg.detailSampleDist = s.cellSize * std::max(s.detailSampleDistance, 1.0f);
    cfg.detailSampleMaxError = s.cellHeight * s.detailMaxError;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // Rounds to the nearest cell count, so an extent under half a cell gives 0, which Build turns
    // away.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Walkable triangles flat enough to stand on get the walkable area; the rest only take space.
std::vector<unsigned char> TriangleAreas(const NavGeometry& geometry, float maxSlopeDegrees) {
    // Compares cosines instead of angles: at 45 degrees the limit is about 0.707, a level floor
    // has 1 and a wall 0.
    const float minUp = std::cos(maxSlopeDegrees * 3.14159265f / 180.0f);
    const std::vector<float>& v = geometry.Vertices();
    const std::vector<int>& idx = geometry.Indices();
    std::vector<unsigned char> areas(geometry.TriangleCount(), RC_NULL_AREA);
    for (size_t t = 0; t < areas.size(); ++t) {
        if (geometry.Surfaces()[t] != NavGeometry::Surface::Walkable) continue;
        Vec3 a = ToVec3(&v[idx[t * 3] * 3]), b = ToVec3(&v[idx[t * 3 + 1] * 3]), c = ToVec3(&v[idx[t * 3 + 2] * 3]);
        Vec3 n = glm::cross(b - a, c - a);
        float length = glm::length(n);
        // The length test keeps a triangle without area from dividing by zero. A face pointing
        // down has a negative n.y and stays blocked, which is why the winding matters.
        if (length > 0.0f && n.y / length > minUp) areas[t] = RC_WALKABLE_AREA;
    }
    return areas;
}

// Keeps the part of a convex outline on one side of z = `at`.
void ClipAtZ(std::vector<Vec2>& polygon, std::vector<Vec2>& scratch, float at, bool keepAbove) {
    // Walks the edges once, keeping the corners on the wanted side and adding a point where an
    // edge crosses the line. The distances `da` and `db` are positive on the side that stays.
    scratch.clear();
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % n];
        float da = keepAbove ? a.y - at : at - a.y;
        float db = keepAbove ? b.y - at : at - b.y;
        if (da >= 0.0f) scratch.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) {
            // One distance is negative and the other is not, so the divisor cannot be 0. From z =
            // 1 to z = 3 with the line at 1.5, keeping above: -0.5 / (-0.5 - 1.5) = 0.25, a
            // quarter of the way along.
            float t = da / (da - db);
            scratch.emplace_back(a.x + (b.x - a.x) * t, at);
        }
    }
    // The swap hands back the result and leaves the old buffer for the next clip, saving an
    // allocation.
    polygon.swap(scratch);
}

// Fills the cells an upright prism covers with one solid span each: far cheaper than voxelising
// its faces, and solid all through (no hollow inside a thick wall).
void RasterizePrism(rcContext& context, rcHeightfield& hf, const NavGeometry::Prism& prism, int flagMergeThreshold) {
    const float cs = hf.cs, ch = hf.ch;
    // Relies on AddPrism having refused outlines of fewer than three points.
    float zmin = prism.outline[0].y, zmax = zmin;
    for (const Vec2& p : prism.outline) {
        zmin = std::min(zmin, p.y);
        zmax = std::max(zmax, p.y);
    }
    // Bottom rounds down and top rounds up, so the span covers the whole prism: from 0 to 0.25
    // with cells of 0.1 it fills 0 to 3. Even a flat prism gets one cell, and the cap on `smin`
    // leaves room for it.
    int smin = std::clamp(static_cast<int>(std::floor((prism.bottom - hf.bmin[1]) / ch)), 0, RC_SPAN_MAX_HEIGHT - 1);
    int smax = std::clamp(static_cast<int>(std::ceil((prism.top - hf.bmin[1]) / ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
    unsigned char area = prism.surface == NavGeometry::Surface::Walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
    int firstRow = std::max(static_cast<int>(std::floor((zmin - hf.bmin[2]) / cs)), 0);
    // Rounding up and taking one off keeps an edge that lies on a cell border out of the next row:
    // 1.0 / 0.25 = 4 gives row 3 as the last.
    int lastRow = std::min(static_cast<int>(std::ceil((zmax - hf.bmin[2]) / cs)) - 1, hf.height - 1);
    std::vector<Vec2> band, scratch;
    // Cutting a convex outline with a line adds at most one point, and each row is cut twice.
    band.reserve(prism.outline.size() + 2);
    scratch.reserve(prism.outline.size() + 2);
    for (int row = firstRow; row <= lastRow; ++row) {
        // Starts again from the full outline, because the cuts leave no more than the slice of one
        // row.
        band = prism.outline;
        float z0 = hf.bmin[2] + row * cs;
        ClipAtZ(band, scratch, z0, true);
        ClipAtZ(band, scratch, z0 + cs, false);
        if (band.size() < 2) continue;
        float xmin = band[0].x, xmax = xmin;
        for (const Vec2& p : band) {
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
        }
        // Takes the slice's widest extent, so partly covered cells are filled whole: x from 0.3 to
        // 0.8 with cells of 0.25 fills columns 1 to 3.
        int first = std::max(static_cast<int>(std::floor((xmin - hf.bmin[0]) / cs)), 0);
        int last = std::min(static_cast<int>(std::ceil((xmax - hf.bmin[0]) / cs)) - 1, hf.width - 1);
        for (int column = first; column <= last; ++column)
            rcAddSpan(&context, hf, column, row, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                      area, flagMergeThreshold);
    }
}

}  // namespace

std::string NavMeshBuilder::CheckSettings(const NavBuildSettings& s) {
    // The finite test turns away infinity and values that are not numbers.
    auto positive = [](float value) { return std::isfinite(value) && value > 0.0f; };
    auto nonNegative = [](float value) { return std::isfinite(value) && value >= 0.0f; };
    if (!positive(s.cellSize)) return "cellSize must be above 0";
    if (!positive(s.cellHeight)) return "cellHeight must be above 0";
    if (!positive(s.agentHeight)) return "agentHeight must be above 0";
    if (!nonNegative(s.agentRadius)) return "agentRadius must not be negative";
    if (!nonNegative(s.agentMaxClimb)) return "agentMaxClimb must not be negative";
    // The negated range also refuses a value that is not a number.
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
    // Stamps the time and returns a copy of `result`. The mesh is set just before the last call,
    // so a result with an error carries none.
    auto finish = [&](std::string error) {
        result.error = std::move(error);
        result.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return result;
    };

    // Must come before MakeConfig, which divides by the cell sizes.
    if (std::string bad = CheckSettings(settings); !bad.empty()) return finish(bad);
    if (!geometry.HasWalkable()) return finish("no walkable geometry");

    const std::vector<float>& verts = geometry.Vertices();
    const int vertexCount = static_cast<int>(geometry.VertexCount());
    const int triangleCount = static_cast<int>(geometry.TriangleCount());
    Vec3 low, high;
    geometry.Bounds(low, high);
    // One sum tests six values, since an infinity or a non-number in any of them carries through.
    if (!std::isfinite(low.x + low.y + low.z + high.x + high.y + high.z))
        return finish("geometry has a vertex that is not a finite number");
    // Comparisons with a non-number are false, so the bounds can pass over such a coordinate;
    // hence the look at each triangle coordinate.
    for (float f : verts)
        if (!std::isfinite(f)) return finish("geometry has a vertex that is not a finite number");

    const float bmin[3] = {low.x, low.y, low.z}, bmax[3] = {high.x, high.y, high.z};
    rcConfig cfg = MakeConfig(settings, bmin, bmax);
    // Prism tops are flat: polygon corners carry every height there is, and the detail mesh (a
    // fifth of the build) is only made when there are triangles, which may slope.
    const bool needsDetail = triangleCount > 0;
    // Tested before the height field is made, as its memory grows with width times height.
    if (cfg.width > kMaxGridSide || cfg.height > kMaxGridSide)
        return finish("geometry of " + std::to_string(bmax[0] - bmin[0]) + " x " + std::to_string(bmax[2] - bmin[2]) +
                      " units is too large for cellSize " + std::to_string(settings.cellSize));
    if (cfg.width < 1 || cfg.height < 1) return finish("geometry has no horizontal extent");
    // Recast stores span heights in a few bits, so the height in cells has a fixed ceiling.
    if ((high.y - low.y) / settings.cellHeight >= RC_SPAN_MAX_HEIGHT)
        return finish("geometry of " + std::to_string(high.y - low.y) + " units high is too tall for cellHeight " +
                      std::to_string(settings.cellHeight));

    // False switches off Recast's logging and timers.
    rcContext context(false);
    RecastData data;
    if (!data.Allocated()) return finish("out of memory");

    if (!rcCreateHeightfield(&context, *data.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return finish("could not make the height field");
    std::vector<unsigned char> areas = TriangleAreas(geometry, cfg.walkableSlopeAngle);
    // With prisms alone the triangle count is 0 and this adds nothing.
    if (!rcRasterizeTriangles(&context, verts.data(), vertexCount, geometry.Indices().data(), areas.data(),
                              triangleCount, *data.solid, cfg.walkableClimb))
        return finish("could not voxelise the geometry");
    // The prisms join the same field, so their spans merge with those of triangles. Where merged
    // tops lie within the climb height of each other, the walkable area wins.
    for (const NavGeometry::Prism& prism : geometry.Prisms())
        RasterizePrism(context, *data.solid, prism, cfg.walkableClimb);

    // Lets agents step onto low obstacles: a blocked span takes the area of the walkable one
    // beneath it when their tops are within the climb height. It must run before the headroom
    // filter, which would clear the floor under the obstacle and leave nothing to take over.
    rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *data.solid);
    // No ledge filter: erosion alone keeps agents one radius from drops, as from walls.
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *data.solid);

    // Turns from the solid spans to the open space above them, keeping spaces high enough for the
    // agent.
    if (!rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *data.solid, *data.compact))
        return finish("could not compact the height field");
    // The voxel spans are the largest part of a build and are not read again.
    rcFreeHeightField(data.solid);
    // Keeps the destructor from freeing the field a second time.
    data.solid = nullptr;
    // Shrinks the floor by the radius in cells, 2 by default, so that an agent's centre may follow
    // the mesh edge without its body touching the wall.
    if (!rcErodeWalkableArea(&context, cfg.walkableRadius, *data.compact))
        return finish("could not erode the walkable area");
    // Monotone regions: several times faster than watershed ones, at the price of longer polygons.
    if (!rcBuildRegionsMonotone(&context, *data.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return finish("could not build regions");
    if (!rcBuildContours(&context, *data.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *data.contours))
        return finish("could not build contours");
    if (!rcBuildPolyMesh(&context, *data.contours, cfg.maxVertsPerPoly, *data.polyMesh))
        return finish("could not build polygons");
    // Can happen though HasWalkable said yes: slope, headroom, erosion and the smallest region
    // size have all been applied since.
    if (data.polyMesh->npolys == 0) return finish("no walkable surface (too small, too steep or too low)");
    if (needsDetail && !rcBuildPolyMeshDetail(&context, *data.polyMesh, *data.compact, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *data.detail))
        return finish("could not build the detail mesh");
    // Voxel tops lie up to one cell above the geometry, and the detail heights one cell above the
    // voxel tops: lower both so that the surface lies within half a cell of the ground.
    if (needsDetail)
        for (int i = 0; i < data.detail->nverts; ++i) data.detail->verts[i * 3 + 1] -= 1.5f * cfg.ch;
    // Polygon heights are whole cells, so half a cell cannot be taken from them one by one; it
    // comes off the mesh origin further down. With a cellHeight of 0.1 the detail vertices drop by
    // 0.15 and the polygons by 0.05.
    const float polygonDrop = 0.5f * cfg.ch;

    rcPolyMesh& pm = *data.polyMesh;
    // Polygons refer to vertices by 16-bit index, and 0xffff marks an unused corner.
    if (pm.nverts >= 0xffff) return finish("too many vertices for one mesh (use a coarser cellSize)");
    // Detour's default query filter passes over polygons without a flag, so walkable ones need one
    // set.
    for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? NavMeshData::Impl::kWalkableFlag : 0;

    // Zeroed, so the detail pointers stay null when no detail mesh is made.
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    if (needsDetail) {  // without one, Detour triangulates the polygons themselves
        params.detailMeshes = data.detail->meshes;
        params.detailVerts = data.detail->verts;
        params.detailVertsCount = data.detail->nverts;
        params.detailTris = data.detail->tris;
        params.detailTriCount = data.detail->ntris;
    }
    // These three are in world units, unlike their namesakes in `cfg`.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.bmin[1] -= polygonDrop;  // polygon heights are read relative to it
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    // `params` points into the arrays of `data`, which must live until here. Detour copies what it
    // needs into a block of its own, so nothing in the result refers to the Recast data.
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) return finish("could not make the mesh data");

    auto impl = std::make_unique<NavMeshData::Impl>();
    if (std::string failed = impl->Init(navData, navDataSize); !failed.empty()) return finish(failed);
    impl->settings = settings;
    // The lower bound includes the drop, so it matches the origin the heights are read from.
    impl->boundsMin = ToVec3(params.bmin);
    impl->boundsMax = ToVec3(pm.bmax);
    impl->polygons = pm.npolys;

    result.polygons = pm.npolys;
    result.mesh = std::shared_ptr<NavMeshData>(new NavMeshData(std::move(impl)));
    // An empty message means success.
    return finish({});
}

}  // namespace engine
