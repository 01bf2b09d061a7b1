#include "game/flow/Map.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Step.h"
#include "game/framework/DataManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuGame.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

void Map::Awake() {
    VDBehaviour::Awake();
    engine::Node* container = GetNode()->Child(0);
    nbOfSteps = container ? static_cast<int>(container->ChildCount()) : 0;
    if (Game* current = game()) {
        _subscribedTo = current;
        _subscription = current->onStateChanged.Subscribe([this](Game::States state) { OnStateChanged(state); });
    }
}

void Map::Start() {
    MenuGame* menu = game() ? game()->menuGame.Get() : nullptr;
    if (menu && menu->fingerTuto) menu->fingerTuto->SetActive(dataManager()->GetLevel() == 2);
    if (menu && menu->coinDisplay) menu->coinDisplay->DisplayCoins();
    if (Player* rig = player()) {
        if (Character* character = rig->GetCharacter()) {
            character->GetNode()->SetPosition({0.0f, 0.5f, 0.0f});
            character->GetNode()->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
            if (character->animator) character->animator->Rebind();
        }
        rig->skillName.clear();
    }
    if (menu && menu->ActionsPanel) {
        engine::Node* panel = menu->ActionsPanel.Get();
        for (size_t i = 0; i < panel->ChildCount(); ++i) engine::Destroy(panel->Child(i));
    }
}

void Map::Update() {
    Game* current = game();
    if (actualStep == nbOfSteps && current && current->state() == Game::States::Playing)
        InvokeCallback(1.0f, [this] { Win(); });
}

void Map::Unsubscribe() {
    if (Game* current = _subscribedTo.Get()) current->onStateChanged.Unsubscribe(_subscription);
    _subscribedTo = nullptr;
}

void Map::OnDestroyNotQuitting() { Unsubscribe(); }

void Map::OnStateChanged(Game::States state) {
    if (state != Game::States::Playing) return;
    std::vector<Step*> steps = ActiveSteps();
    runningStep = steps.empty() ? nullptr : steps.front();
    if (Step* step = runningStep.Get()) step->ActivateEnemies();
}

std::vector<Step*> Map::ActiveSteps() const { return GetNode()->GetComponentsInChildren<Step>(false); }

void Map::NextStep() {
    ++actualStep;
    std::vector<Step*> steps = ActiveSteps();
    if (actualStep < static_cast<int>(steps.size())) {
        runningStep = steps[actualStep];
        engine::Ref<Step> next = steps[actualStep];
        InvokeCallback(1.5f, [next] {
            if (Step* step = next.Get()) step->PlayStep();
        });
    }
}

std::vector<Enemy*> Map::GetAllEnemiesOnStep() const {
    Step* step = runningStep.Get();
    return step ? step->GetNode()->GetComponentsInChildren<Enemy>(false) : std::vector<Enemy*>{};
}

Enemy* Map::GetClosestAliveEnemy(const engine::Vec3& point, bool) const {
    Enemy* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Enemy* enemy : GetAllEnemiesOnStep()) {
        float distance = glm::length(enemy->GetNode()->Position() - point);
        if (distance < best) {
            best = distance;
            closest = enemy;
        }
    }
    return closest;
}

void Map::Win() {
    Game* current = game();
    if (current && current->state() != Game::States::Lose) current->setState(Game::States::Win);
}

KUJI_REGISTER_COMPONENT(Map) {
    type.Base<VDBehaviour>()
        .Field("excludedBonus", &Map::excludedBonus)
        .Operation("NextStep", &Map::NextStep)
        .Operation("Win", &Map::Win);
}

}  // namespace kuji
