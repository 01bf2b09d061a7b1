#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A crate that may turn out, at level start, to be full of coins (one in four) or of ki (one in
// four, only with the ultimate experiment on).
class Box : public VDBehaviour {
public:
    static constexpr int VARIANT_DRAW = 4;  // a draw in [0, 4): 0 coins, 1 ki, 2 and 3 plain
    static constexpr int COIN_DRAW = 0;
    static constexpr int KI_DRAW = 1;

    engine::Ref<engine::Node> coinBox;
    engine::Ref<engine::Node> kiBox;

    void Start() override;
};

}  // namespace kuji
