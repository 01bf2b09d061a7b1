#pragma once
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Keeps its object facing the game camera.
class LookAtCam : public VDBehaviour {
public:
    void Update() override;
};

}  // namespace kuji
