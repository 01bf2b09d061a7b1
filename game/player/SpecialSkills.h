#pragma once
#include <array>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
}

namespace kuji {

class Character;

// The bonus skills cast with one tap: the tap plays the character's "Special" animation with the
// skill's index, and the animation calls back at the moment of the throw. One shared cool-down
// blocks all five after any launch.
class SpecialSkills : public VDBehaviour {
public:
    enum class Skills { Meteor = 0, IceBall = 1, Gift = 2, EdoTensei = 3, Chains = 4 };
    static constexpr std::array<float, 5> SKILLS_COOLDOWN{4.0f, 1.5f, 1.25f, 5.0f, 0.5f};
    static constexpr float METEOR_DOWN_FORCE = 2000.0f;

    bool _launchingSkill = false;
    engine::Ref<engine::Node> _mySkill;

    void Awake() override;

    void LaunchSkill(Skills skill);
    void ThrowMeteor();
    void ThrowIceBall();
    void ThrowGift();
    void SpawnEdoTensei();

private:
    void Subscribe();
    // The waiting skill object, moved under the level's transient container; null when none.
    engine::Node* Release();
    static Character* PlayerCharacter();
    static engine::Animator* PlayerAnimator();
};

}  // namespace kuji
