#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A placeholder of the level data: when created it puts a copy of its hostage in its own place,
// hands it the guards and the run spot, and then hides inside the copy.
class GenerateHostage : public VDBehaviour {
public:
    std::vector<engine::Ref<engine::Node>> enemies;
    engine::Ref<engine::Node> templateHostage;  // "template" in the level data
    engine::Ref<engine::Node> spot;             // optional: where the copy's run spot goes

    void Awake() override;
};

}  // namespace kuji
