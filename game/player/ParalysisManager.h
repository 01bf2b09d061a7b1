#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Shows the paralysis effect that matches the player's level of the power.
class ParalysisManager : public VDBehaviour {
public:
    std::vector<engine::Ref<engine::Node>> fx;  // one variant per paralysis level

    void Awake() override;
};

}  // namespace kuji
