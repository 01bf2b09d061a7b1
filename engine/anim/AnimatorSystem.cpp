#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

void AnimatorSystem::Animation(float dt) {
    size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* animator = animators_[i]) animator->Advance(dt);
    if (gaps_ > 0) CloseGaps();
}

void AnimatorSystem::Add(Animator* animator) {
    if (!animator || slots_.count(animator)) return;
    slots_.emplace(animator, animators_.size());
    animators_.push_back(animator);
}

// A leaver's slot is emptied (also during a pass, which skips it) and closed after the next pass.
void AnimatorSystem::Remove(Animator* animator) {
    auto it = slots_.find(animator);
    if (it == slots_.end()) return;
    animators_[it->second] = nullptr;
    slots_.erase(it);
    ++gaps_;
}

size_t AnimatorSystem::Count() const { return slots_.size(); }

void AnimatorSystem::CloseGaps() {
    size_t kept = 0;
    for (Animator* animator : animators_) {
        if (!animator) continue;
        slots_[animator] = kept;
        animators_[kept++] = animator;
    }
    animators_.resize(kept);
    gaps_ = 0;
}

}  // namespace engine
