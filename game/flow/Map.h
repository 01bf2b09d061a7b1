#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/bonuses/BonusManager.h"
#include "game/flow/Game.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

class Enemy;
class Step;

// A level: a chain of stages under the map's first child, played in sibling order. When the
// running stage is cleared the ninja jumps to the next one; after the last one the level is won.
class Map : public VDBehaviour {
public:
    static constexpr float JUMP_DELAY = 1.5f;  // from a stage cleared to the jump onto the next
    static constexpr float WIN_DELAY = 1.0f;   // from the last stage cleared to the win

    int actualStep = 0;
    engine::Ref<Step> runningStep;
    int nbOfSteps = 999;
    std::vector<BonusManager::Bonus> excludedBonus;  // the home screen's offer skips these

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroyNotQuitting() override;

    void NextStep();
    // Active enemies below the running stage, depth-first; none before the level starts.
    std::vector<Enemy*> GetAllEnemiesOnStep() const;
    // The nearest of them to `point` (the first in depth-first order on a tie). Charmed and dead
    // enemies count alike while their objects are there.
    Enemy* GetClosestAliveEnemy(const engine::Vec3& point, bool includeCharmed) const;
    void Win();

    // Active stages below the map, depth-first.
    std::vector<Step*> ActiveSteps() const;
    // The stage at `siblingIndex` is the current one and did not become current during this
    // frame: a stage left empty hands over on the frame after the one before it did.
    bool IsTurnOf(int siblingIndex) const;

private:
    void ShowTutorialHand();
    void PlaceCharacter();
    void RebuildSignButtons();
    void OnStateChanged(Game::States state);
    void Unsubscribe();

    engine::Event<Game::States>::Id _subscription = 0;
    engine::Ref<Game> _subscribedTo;
    uint64_t _handOverFrame = 0;  // frame of the last NextStep; 0 before any
};

}  // namespace kuji
