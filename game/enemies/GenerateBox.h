#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A placeholder in the level data: when the level is built it puts a copy of `template` in its
// own place (pose and scale) and goes.
class GenerateBox : public VDBehaviour {
public:
    engine::Ref<engine::Node> template_;  // "template" in content

    void Awake() override;
};

}  // namespace kuji
