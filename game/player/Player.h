#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"
#include "game/player/Character.h"

namespace engine {
class PanGesture;
}

namespace kuji {

class Character;
class SoundCharacter;

// The rig carrying the playable ninja: builds the chosen character, turns it with drags,
// locks control during jumps and ends the level when the ninja is killed.
class Player : public VDBehaviour {
public:
    std::vector<engine::Ref<engine::Node>> Actions;  // the sign button templates
    engine::Ref<SoundCharacter> soundCharacter;
    engine::Ref<engine::Node> FlammeUlti;
    engine::Ref<engine::Node> monkeySpots;
    engine::Ref<Character> Character_;  // `Character` of the design; renamed for C++ (type and field)
    bool skillInCooldown = false;
    std::string skillName;
    std::string currentSkill;
    bool _panDown = false;
    bool _isControllable = true;

    Character* GetCharacter() const { return Character_.Get(); }

    void Start() override;
    void OnDestroy() override;

    void InitCharacter();
    void SetControl(bool control, float revertTime);
    void Lose();
    bool IsControllable() const { return _isControllable; }

    // Keeps a pitch angle within [from, to] around 0, read in [0, 360).
    static float ClampAngle(float angle, float from, float to);

private:
    void OnPan(const engine::PanGesture& gesture);

    std::shared_ptr<engine::PanGesture> _pan;
};

}  // namespace kuji
