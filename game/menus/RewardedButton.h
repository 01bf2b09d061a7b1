#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// An optional extra button offered for a rewarded advertisement. The experiment that would show
// it is off, so it hides its own object as soon as it is created.
class RewardedButton : public VDBehaviour {
public:
    void Awake() override;
};

}  // namespace kuji
