#pragma once
#include "engine/core/Component.h"

namespace engine {

// Where the game hears from: put one on the game camera's node. With several, the one enabled
// last is used.
class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
