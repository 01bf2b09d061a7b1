#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/flow/Game.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

class Enemy;
class Step;

// A level: a chain of stages under the map's first child, played in sibling order.
class Map : public VDBehaviour {
public:
    int actualStep = 0;
    engine::Ref<Step> runningStep;
    int nbOfSteps = 999;
    std::vector<int> excludedBonus;  // BonusManager.Bonus values the home offer must skip

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroyNotQuitting() override;

    void NextStep();
    std::vector<Enemy*> GetAllEnemiesOnStep() const;
    Enemy* GetClosestAliveEnemy(const engine::Vec3& point, bool includeCharmed) const;
    void Win();

    // Active stages below the map, depth-first.
    std::vector<Step*> ActiveSteps() const;

private:
    void OnStateChanged(Game::States state);
    void Unsubscribe();

    engine::Event<Game::States>::Id _subscription = 0;
    engine::Ref<Game> _subscribedTo;
};

}  // namespace kuji
