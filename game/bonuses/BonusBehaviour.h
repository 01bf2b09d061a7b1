#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/flow/Game.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Turns the bonus registry into the level's extra skill buttons and summons when a level starts.
class BonusBehaviour : public VDBehaviour {
public:
    bool _iceBall = false;
    bool _meteor = false;
    bool _dog = false;
    bool _bear = false;
    bool _gift = false;
    bool _edoTensei = false;
    bool _tnTurkey = false;
    bool _monkeys = false;
    bool _moskito = false;
    bool _chains = false;

    void Start() override;
    void OnDestroy() override;

    void Launch(Game::States state);
    void SetBonusesBehaviours();

private:
    void ReadRegistry();
    void CreateSummons();

    engine::Ref<Game> _subscribedTo;
    engine::Event<Game::States>::Id _subscription = 0;
};

}  // namespace kuji
