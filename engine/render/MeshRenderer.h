#pragma once
#include "engine/render/ShapeRenderer.h"

namespace engine {

// A procedural mesh drawn with its materials (slot 0 is the one drawn; more slots are kept for
// content that lists several).
class MeshRenderer : public ShapeRenderer {
public:
    RendererKind Kind() const override { return RendererKind::Mesh; }
};

}  // namespace engine
