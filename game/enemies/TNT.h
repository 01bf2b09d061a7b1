#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
class Collider;
struct Collision;
}  // namespace engine

namespace kuji {

// An explosive crate: a power, a mutation or a bumper sets it off, and so can a direct call (the
// bomber's charge, the kamikaze turkey). The code only starts the blast; the blast's colliders in
// the crate's own data do the damage.
class TNT : public VDBehaviour {
public:
    static constexpr float LIFE_AFTER_BOOM = 0.5f;
    static constexpr float SOUND_MAX_DISTANCE = 20.0f;

    bool unbreakable = false;  // deaf to contacts; Explode still sets it off
    bool boom = false;         // has exploded

    void Start() override;
    // Sets the crate off, once.
    void Explode();
    // Removes the crate at once (for its animation).
    void Delete();

    // Whether a contact with `other` sets the crate off.
    bool ExplodesOn(engine::Collider& other) const;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Contact(engine::Collider* other);
    void PlayBlastSound();

    engine::Ref<engine::Animator> _animator;
};

}  // namespace kuji
