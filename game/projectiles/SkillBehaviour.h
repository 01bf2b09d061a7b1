#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Collider;
class Node;
class Rigidbody;
}  // namespace engine

namespace kuji {

// A thrown power that flies straight and, on the contacts its data allows, gives way to its
// named explosion and the explosion's sound cue. It deals no damage itself: the explosion and
// the colliders carrying a SkillInfos do.
class SkillBehaviour : public VDBehaviour {
public:
    bool onContact = true;          // a physical collision may set off the explosion
    bool onDeathExplosion = false;  // destroying the object rolls for one more explosion
    float speed = 3.0f;             // world units per second while `_move`
    float delay = -1.0f;            // seconds from contact to explosion; -1 rolls `chance` at once
    int chance = 0;                 // explodes with probability 1/chance; 0 and 1 always
    std::string explosionName;      // in the catalogue's explosions
    std::vector<std::string> triggerTags;

    bool _canExplode = false;
    bool _exploded = false;  // its explosion is out; the projectile goes at the end of the frame
    bool _move = false;
    engine::Vec3 _forward{0.0f};  // callers pass a unit vector
    engine::Ref<engine::Rigidbody> _rigidbody;

    // Starts the straight flight along `direction` (already normalised by the caller).
    void LaunchForward(const engine::Vec3& direction);
    // Replaces the projectile by its explosion and plays the explosion's cue.
    void Explode();

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroyNotQuitting() override;

private:
    bool CountsAsTrigger(const engine::Node& other) const;
    void OnQualifyingContact();
    bool RollChance() const;
    void PlayCues() const;
};

}  // namespace kuji
