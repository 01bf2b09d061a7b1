#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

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
    void CloseGaps();

    std::vector<Animator*> animators_;  // null slots are removals, dropped after the next pass
    std::unordered_map<Animator*, size_t> slots_;
    size_t gaps_ = 0;
};

}  // namespace engine
