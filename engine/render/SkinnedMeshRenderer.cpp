/*
 * Looks up blend shapes, stores their weights and turns the weights into one scale and one offset
 * for the whole mesh. LocalBounds applies both to the box of the unblended shape, so the bounds
 * follow the weights.
 */
#include "engine/core/EngineLocal.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"

namespace engine {

int SkinnedMeshRenderer::GetBlendShapeIndex(std::string_view name) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == name) return static_cast<int>(i);
    return -1;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= BlendShapeCount()) return 0.0f;
    // The weight list may be shorter than the shape list, and the gap reads as 0.
    return index < static_cast<int>(blendShapeWeights.size()) ? blendShapeWeights[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= BlendShapeCount()) {
        static EngineLocal<bool> warned{false};  // once per engine
        if (!*warned)
            Log::Warning("SkinnedMeshRenderer on \"" + (GetNode() ? GetNode()->Name() : std::string()) +
                         "\": no blend shape " + std::to_string(index));
        warned = true;
        return;
    }
    // Grows only as far as needed: writing index 3 into an empty list gives four entries, the
    // first three 0.
    if (static_cast<int>(blendShapeWeights.size()) <= index) blendShapeWeights.resize(index + 1, 0.0f);
    blendShapeWeights[index] = weight;
}

Vec3 SkinnedMeshRenderer::BlendedScale() const {
    Vec3 scale{1.0f};
    // Only the difference from 1 is weighted: a fullScale of 1.5 at weight 50 gives 1.25, and two
    // such shapes give 1.5. Weights are not clamped here.
    for (int i = 0; i < BlendShapeCount(); ++i)
        scale += (blendShapes[i].fullScale - Vec3{1.0f}) * (GetBlendShapeWeight(i) / 100.0f);
    return scale;
}

Vec3 SkinnedMeshRenderer::BlendedOffset() const {
    Vec3 offset{0.0f};
    for (int i = 0; i < BlendShapeCount(); ++i) offset += blendShapes[i].fullOffset * (GetBlendShapeWeight(i) / 100.0f);
    return offset;
}

Bounds SkinnedMeshRenderer::LocalBounds() const {
    Bounds base = ShapeRenderer::LocalBounds();
    // A negative scale mirrors the centre, but extents must stay positive, hence the abs.
    return {base.center * BlendedScale() + BlendedOffset(), base.extents * glm::abs(BlendedScale())};
}

KUJI_REGISTER_COMPONENT(SkinnedMeshRenderer) {
    type.Base<ShapeRenderer>()
        .Field("blendShapes", &SkinnedMeshRenderer::blendShapes)
        .Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
}

}  // namespace engine
