#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
}

namespace kuji {

class Enemy;
class Step;

// On an enemy ninja: when its stage begins it stops, plays its cloning animation and, at the
// animation's climax, creates copies of itself at fixed spots that join the chase at once.
class NinjaCloneBehaviour : public VDBehaviour {
public:
    static constexpr const char* CLONE_TRIGGER = "KageBunshin";
    static constexpr const char* PUFF_EFFECT = "PuffEffect";

    std::vector<engine::Ref<engine::Node>> cloneSpot;
    float invokeDelay = 1.0f;
    bool infiniteClones = false;  // clones may clone again
    std::string cloneName;        // in the catalogue's prefabs
    engine::Ref<engine::Animator> _animator;
    engine::Ref<Enemy> _enemy;
    bool isCloned = false;        // the cloning has started, or is forbidden

    void Awake() override;
    void Update() override;
    void InvokeClone();
    // Called by the cloning animation at its climax.
    void CreateClone();

private:
    Step* FindStep() const;
    float CloneDelay(int stepIndex) const;
    void CloneAt(const engine::Node& templ, engine::Node& spot);
};

}  // namespace kuji
