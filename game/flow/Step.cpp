#include "game/flow/Step.h"

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Map.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"

namespace kuji {

Map* Step::OwnerMap() const { return GetNode()->GetComponentInParent<Map>(); }

// Runs in every game state: an empty stage hands over as soon as it is its turn.
void Step::Update() {
    if (_stepEnd || GetNode()->ChildCount() != 1) return;
    Map* map = OwnerMap();
    if (!map || !map->IsTurnOf(GetNode()->SiblingIndex())) return;
    _stepEnd = true;
    map->NextStep();
}

std::vector<Enemy*> Step::GetEnemies() const { return enemies_.Active(*GetNode()); }

void Step::ActivateEnemies() {
    for (Enemy* enemy : GetEnemies())
        if (!enemy->isActive) enemy->ActivateEnemy(0.0f);
}

void Step::PlayStep() {
    Player* rig = player();
    if (!rig) return;
    rig->SetControl(false, jumpDuration);
    if (SoundCharacter* cues = SoundCharacter::Of(*rig)) cues->PlayJumpSound();
    if (!startPos) {
        engine::Log::Error("Step " + GetNode()->Name() + ": startPos is not set, the ninja cannot jump onto it");
        return;
    }
    if (Character* character = rig->GetCharacter()) JumpCharacter(*character);
    // The monkeys leap along with the ninja.
    rig->RefreshMonkeys();
}

// One arc onto the landing point with the tweening library's default ease; meanwhile the ninja
// turns, the shorter way, to face as the landing point's local angles say (taken as world angles).
void Step::JumpCharacter(Character& character) {
    engine::Node* model = character.GetNode();
    engine::Node* landing = startPos.Get();
    engine::tween::Jump(model, landing->Position(), jumpPower, 1, jumpDuration);
    engine::Ref<Step> self = this;
    engine::tween::Rotate(model, landing->LocalEulerAngles(), jumpDuration, engine::tween::RotateMode::Fast)
        .OnComplete([self] {
            if (Step* step = self.Get()) step->Land();
        });
}

void Step::Land() {
    if (SoundCharacter* cues = level::Cues()) cues->PlayLandingSound();
    ActivateEnemies();
}

KUJI_REGISTER_COMPONENT(Step) {
    type.Base<VDBehaviour>()
        .Field("startPos", &Step::startPos)
        .Field("jumpDuration", &Step::jumpDuration)
        .Field("jumpPower", &Step::jumpPower)
        .Operation("ActivateEnemies", &Step::ActivateEnemies)
        .Operation("PlayStep", &Step::PlayStep);
}

}  // namespace kuji
