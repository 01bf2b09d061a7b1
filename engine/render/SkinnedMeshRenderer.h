#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ShapeRenderer.h"

namespace engine {

// One blend shape of a procedural skinned mesh: at weight 100 the mesh is scaled by `fullScale`
// and moved by `fullOffset` (node-local); weights in between blend linearly, and several shapes add up.
struct BlendShape {
    std::string name;
    Vec3 fullScale{1.0f};
    Vec3 fullOffset{0.0f};

    static void Describe(RecordBuilder<BlendShape>& b) {
        b.Field("name", &BlendShape::name).Field("fullScale", &BlendShape::fullScale).Field("fullOffset", &BlendShape::fullOffset);
    }
};

// A procedural mesh with blend shapes whose weights (0 to 100) game code drives.
class SkinnedMeshRenderer : public ShapeRenderer {
public:
    // Serialised fields.
    std::vector<BlendShape> blendShapes;
    std::vector<float> blendShapeWeights;  // one per shape; missing entries read as 0

    RendererKind Kind() const override { return RendererKind::SkinnedMesh; }

    int BlendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    int GetBlendShapeIndex(std::string_view name) const;  // -1 when absent
    // Out-of-range indices read 0 and are not written (a warning is logged once).
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    // What the weights do to the mesh, for drawing: scale then offset, node-local.
    Vec3 BlendedScale() const;
    Vec3 BlendedOffset() const;
    Bounds LocalBounds() const override;
};

}  // namespace engine
