#pragma once
#include <cstddef>

#include "engine/core/EnableOrderList.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class Animator;

// Advances every enabled animator of the engine after the tweens of each frame (game time).
// Animators join in OnEnable and leave in OnDisable; those enabled during the pass start next frame.
class AnimatorSystem : public EngineSystem {
public:
    explicit AnimatorSystem(Engine& engine) {}

    void Animation(float dt) override;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t Count() const;

private:
    EnableOrderList<Animator> animators_;
};

}  // namespace engine
