#pragma once

namespace engine {

template <class R>
class RecordBuilder;

// How a navigation mesh is voxelised and which agent it is made for. Distances in world units,
// angles in degrees. The defaults suit a human-sized walker on a level of about 100 x 100 units.
struct NavBuildSettings {
    float agentRadius = 0.5f;     // walls are kept this far from the walkable edge
    float agentHeight = 2.0f;     // clearance needed under overhangs
    float agentMaxClimb = 0.4f;   // steps up to this height are walkable
    float agentMaxSlope = 45.0f;  // steeper surfaces are not walkable
    float cellSize = 0.25f;       // horizontal voxel size: finer is more exact and slower to build
    float cellHeight = 0.1f;      // vertical voxel size; heights are exact to half of it
    float minRegionArea = 4.0f;   // islands smaller than this (square units) are dropped
    float mergeRegionArea = 20.0f;
    float maxEdgeLength = 12.0f;
    float maxSimplificationError = 1.3f;
    float detailSampleDistance = 6.0f;  // in cells (at least 1), for heights of sloped triangles
    float detailMaxError = 1.0f;        // in cells of cellHeight

    static void Describe(RecordBuilder<NavBuildSettings>& b);
};

}  // namespace engine
