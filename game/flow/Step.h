#pragma once
#include <vector>

#include "engine/core/ComponentCensus.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

class Character;
class Enemy;
class Map;
class Player;

// One stage of a map: a landing point and everything to clear before the ninja moves on. The
// stage is cleared when its landing point is its only child left.
class Step : public VDBehaviour {
public:
    engine::Ref<engine::Node> startPos;
    float jumpDuration = 2.0f;
    float jumpPower = 4.0f;
    bool _stepEnd = false;

    void Update() override;

    // Active enemies below this stage, depth-first.
    std::vector<Enemy*> GetEnemies() const;
    virtual void ActivateEnemies();
    // The jump onto this stage; its enemies wake on the landing.
    void PlayStep();

protected:
    Map* OwnerMap() const;

private:
    void JumpCharacter(Character& character);
    void Land();

    // Every enemy below this stage, active or not, found again when the scene's structure changes.
    mutable engine::ComponentCensus<Enemy> enemies_;
};

}  // namespace kuji
