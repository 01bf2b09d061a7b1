#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// The mutation beam for its stored level: longer, wider and thicker by level.
class MutationUpgrade : public VDBehaviour {
public:
    engine::Ref<engine::Node> hit;  // the beam's impact point, kept at the beam's end

    void Awake() override;
};

}  // namespace kuji
