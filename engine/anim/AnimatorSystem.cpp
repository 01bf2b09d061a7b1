/*
 * Advances each joined animator by the frame's delta time and leaves membership, including joins
 * during the pass, to the EnableOrderList.
 */
#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"

namespace engine {

void AnimatorSystem::Animation(float dt) {
    animators_.ForEach([dt](Animator* animator) { animator->Advance(dt); });
}

void AnimatorSystem::Add(Animator* animator) { animators_.Join(animator); }

void AnimatorSystem::Remove(Animator* animator) { animators_.Leave(animator); }

size_t AnimatorSystem::Count() const { return animators_.Size(); }

}  // namespace engine
