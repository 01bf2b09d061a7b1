#include "game/flow/Step.h"

#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Map.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

Map* Step::OwnerMap() const { return GetNode()->GetComponentInParent<Map>(); }

void Step::Update() {
    if (_stepEnd || GetNode()->ChildCount() != 1) return;
    Map* map = OwnerMap();
    if (!map || map->actualStep != GetNode()->SiblingIndex()) return;
    _stepEnd = true;
    map->NextStep();
}

std::vector<Enemy*> Step::GetEnemies() const { return GetNode()->GetComponentsInChildren<Enemy>(false); }

void Step::ActivateEnemies() {
    for (Enemy* enemy : GetEnemies())
        if (!enemy->isActive) enemy->ActivateEnemy(0.0f);
}

void Step::PlayStep() {
    Player* rig = player();
    Character* character = rig ? rig->GetCharacter() : nullptr;
    if (!rig || !character || !startPos) return;
    rig->SetControl(false, jumpDuration);
    JumpCharacter(*character);
}

void Step::JumpCharacter(Character& character) {
    engine::Node* model = character.GetNode();
    engine::Node* landing = startPos.Get();
    engine::tween::Jump(model, landing->Position(), jumpPower, 1, jumpDuration);
    engine::Ref<Step> self = this;
    engine::tween::Rotate(model, landing->LocalEulerAngles(), jumpDuration, engine::tween::RotateMode::Fast)
        .OnComplete([self] {
            if (Step* step = self.Get()) step->ActivateEnemies();
        });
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
