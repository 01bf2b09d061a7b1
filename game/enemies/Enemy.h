#pragma once
#include <optional>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/framework/VDBehaviour.h"
#include "game/player/SkillInfos.h"

namespace engine {
class Animator;
class Collider;
class Component;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace kuji {

class AggroBehaviour;
class AgentController;

// An enemy of a stage: it sleeps until its stage wakes it, then chases its target and attacks it
// within reach. One qualifying hit kills it (armour takes the first one); each kind of power has
// its own reaction, and death breaks the body into fragments.
class Enemy : public VDBehaviour {
public:
    using SkillType = SkillInfos::SkillType;

    static constexpr float EXPLOSION_FORCE = 500.0f;
    static constexpr float EXPLOSION_RADIUS = 8.0f;
    static constexpr float ARMOR_INVINCIBILITY = 0.5f;  // after the armour breaks
    static constexpr float ATTACK_DELAY = 0.5f;         // from the attack to its blow
    static constexpr float BUMPED_LIFE = 2.0f;          // a bumped body that hits nothing breaks then
    static constexpr float EATEN_DELAY = 1.0f;          // bugs stop the enemy after this...
    static constexpr float EATEN_BREAK = 3.0f;          // ...and it breaks this much later
    static constexpr float BUBBLED_LIFE = 3.0f;
    static constexpr float FRAGMENT_LIFE = 2.0f;
    static constexpr float SKELETON_LIFE = 1.6f;

    // Level data.
    bool isArmor = false;
    bool waitAction = false;
    engine::Ref<engine::Node> mount;
    std::vector<engine::Ref<engine::Node>> objectsToHide;
    std::vector<engine::Ref<engine::Node>> objectsToShow;
    std::vector<engine::Ref<engine::Node>> eatingPoints;
    std::vector<engine::Ref<engine::Node>> objectsToFall;
    std::vector<engine::Ref<engine::Node>> objectsToDisappear;
    std::vector<engine::Ref<engine::Node>> armor;
    std::vector<engine::Ref<engine::Node>> armorFrac;
    std::vector<engine::Ref<engine::Node>> fxParalysis;  // one per paralysis level 0 to 2
    engine::Ref<engine::Node> fxCharm;
    engine::Ref<engine::Node> Mutation;
    float killRange = 2.5f;

    // Runtime state.
    engine::Ref<AggroBehaviour> aggroBehaviour;
    engine::Ref<AgentController> agentController;
    bool isPunched = false;
    bool isAlive = false;
    bool isActive = false;

    void Awake() override;
    void Start() override;
    // Wakes the enemy after `delay` seconds of game time (at once for 0).
    virtual void ActivateEnemy(float delay);
    void Update() override;
    // The one entry of every hit; `from` is the collider that hit, if any.
    virtual void Damage(SkillType skillType, engine::Collider* from);
    // Stops the enemy (agent off); false when it was dead already. It stays alive until it breaks.
    virtual bool Die(bool setKinematic);
    virtual void DieAndFracture(float deathDelay, SkillType skilltype, std::optional<engine::Vec3> collisionPoint);
    virtual void Fracture(SkillType skilltype, std::optional<engine::Vec3> collisionPoint);

    void SetInvincible(float seconds) { _invincibleTime = seconds; }
    float InvincibleTime() const { return _invincibleTime; }
    bool IsKilling() const { return _startKilling; }
    // Die has run: the body no longer moves by itself.
    bool IsStopped() const { return _stopped; }

    // Reactions.
    void IsMutation();
    void IsEaten();
    void IsBumped();
    void IsBubbled(engine::Node* bubble);
    void IsCharmed();
    void IsTouchedByPlayerSkill(SkillType skilltype, const engine::Vec3& collisionPoint);
    void BreakArmor();

    // The enemy's own attack on its target.
    void Killing();
    void Losing();

    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    engine::Ref<engine::Component> _kiGenerator;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Rigidbody> _rigidbody;
    float _invincibleTime = 0.0f;
    bool _startKilling = false;

private:
    void Wake();
    void FindKiGenerator();
    void ReleaseKi();
    void ChaseOrWalk(engine::Node& target);
    void StrikeEnemy(Enemy& victim);
    void PlayDeathSound();
    void ShrinkAway();
    void DropCarriedItems();
    void ThrowFragments(SkillType skilltype, const engine::Vec3& collisionPoint);
    void ApplySkillEffect(engine::Node& fragment, SkillType skilltype, const engine::Vec3& collisionPoint);
    void ShowSkeleton();
    void CatchInBubble(engine::Node& bubble);

    bool _stopped = false;
};

}  // namespace kuji
