#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Keeps one of several variants, drawn when the level is built, and switches the others off.
class ActivateRandomElement : public VDBehaviour {
public:
    std::vector<engine::Ref<engine::Node>> elements;

    void Awake() override;
};

}  // namespace kuji
