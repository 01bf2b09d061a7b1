#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A barrel that may turn out, at level start, to be full of coins (one in four).
class Barrel : public VDBehaviour {
public:
    static constexpr int VARIANT_DRAW = 4;
    static constexpr int COIN_DRAW = 0;

    engine::Ref<engine::Node> coinBarrel;

    void Start() override;
};

}  // namespace kuji
