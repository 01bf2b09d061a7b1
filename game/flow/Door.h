#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A double door whose wings are its node's first two children. Level data opens it (a floor
// button's event list, for instance); it opens once.
class Door : public VDBehaviour {
public:
    static constexpr float OPEN_ANGLE = 130.0f;
    static constexpr float WING_DURATION = 1.0f;
    static constexpr float SECOND_WING_DELAY = 0.1f;

    bool _open = false;

    void Open();
};

}  // namespace kuji
