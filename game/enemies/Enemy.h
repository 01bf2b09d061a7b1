#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// An enemy of a stage. It sleeps until its stage wakes it.
class Enemy : public VDBehaviour {
public:
    bool isActive = false;

    // Wakes the enemy after `delay` seconds of game time.
    virtual void ActivateEnemy(float delay);

protected:
    virtual void OnActivated() {}
};

}  // namespace kuji
