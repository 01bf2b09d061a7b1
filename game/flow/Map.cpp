/*
 * Runs one level from the change to Playing until the win. The state handler wakes the first
 * stage's enemies; a cleared stage calls NextStep, which advances actualStep and, after a delay,
 * lets the next stage play its jump. When actualStep reaches nbOfSteps, Update schedules the win.
 * The subscription made in Awake captures this map, so it has to be dropped when the map is
 * destroyed.
 */
#include "game/flow/Map.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Step.h"
#include "game/framework/DataManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuGame.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

namespace {

constexpr int TUTORIAL_LEVEL = 2;
const engine::Vec3 CHARACTER_START{0.0f, 0.5f, 0.0f};

MenuGame* InGameScreen() {
    Game* current = VDBehaviour::game();
    return current ? current->menuGame.Get() : nullptr;
}

}  // namespace

void Map::Awake() {
    VDBehaviour::Awake();
    // Counts every child of the container, active or not. Without a container the default of 999
    // stays, which keeps the win check in Update from matching.
    if (engine::Node* container = GetNode()->Child(0)) nbOfSteps = static_cast<int>(container->ChildCount());
    if (Game* current = game()) {
        // Remembered so that Unsubscribe addresses the same game that issued the id, whatever
        // game() returns by then.
        _subscribedTo = current;
        _subscription = current->onStateChanged.Subscribe([this](Game::States state) { OnStateChanged(state); });
    }
}

void Map::Start() {
    ShowTutorialHand();
    if (MenuGame* menu = InGameScreen())
        if (CoinDisplay* coins = menu->coinDisplay.Get()) coins->DisplayCoins();
    PlaceCharacter();
    RebuildSignButtons();
}

void Map::ShowTutorialHand() {
    MenuGame* menu = InGameScreen();
    if (!menu || !menu->fingerTuto) return;
    DataManager* data = dataManager();
    // The hand is also switched off explicitly on other levels, because the menu outlives the map
    // and may still show it from an earlier one.
    menu->fingerTuto->SetActive(data && data->GetLevel() == TUTORIAL_LEVEL);
}

void Map::PlaceCharacter() {
    Player* rig = player();
    if (!rig) return;
    if (Character* character = rig->GetCharacter()) {
        character->GetNode()->SetPosition(CHARACTER_START);
        character->GetNode()->SetLocalEulerAngles(engine::Vec3{0.0f});
        if (character->animator) character->animator->Rebind();
    }
    rig->skillName.clear();
}

void Map::RebuildSignButtons() {
    if (MenuGame* menu = InGameScreen())
        if (engine::Node* panel = menu->ActionsPanel.Get())
            for (size_t i = 0; i < panel->ChildCount(); ++i) engine::Destroy(panel->Child(i));
    // The rig's sign input lays the buttons out again.
    if (Player* rig = player()) rig->SetSigns();
}

void Map::Update() {
    Game* current = game();
    // Holds on every frame until the state leaves Playing, so several callbacks get queued; the
    // first one to run wins the level and the others fail the state check in Win.
    if (actualStep == nbOfSteps && current && current->state() == Game::States::Playing)
        InvokeCallback(WIN_DELAY, [this] { Win(); });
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
    // The first stage has no jump: its enemies wake directly, and this happens before the game's
    // own Playing transition shows the in-game menu.
    if (Step* step = runningStep.Get()) step->ActivateEnemies();
}

std::vector<Step*> Map::ActiveSteps() const { return GetNode()->GetComponentsInChildren<Step>(false); }

bool Map::IsTurnOf(int siblingIndex) const {
    // The frame test stops a row of empty stages from handing over one after another within a
    // single frame, whatever order their updates run in.
    return actualStep == siblingIndex && engine::Time::FrameCount() != _handOverFrame;
}

void Map::NextStep() {
    ++actualStep;
    _handOverFrame = engine::Time::FrameCount();
    std::vector<Step*> steps = ActiveSteps();
    // With three active stages the calls leave actualStep at 1, 2 and 3; the third call returns
    // here, and Update then finds 3 equal to nbOfSteps.
    if (actualStep >= static_cast<int>(steps.size())) return;  // the win check takes over
    // Switched at once, so enemy queries already refer to the next stage during the 1.5 s before
    // the jump. The callback holds a Ref in case that stage is destroyed meanwhile.
    runningStep = steps[actualStep];
    engine::Ref<Step> next = steps[actualStep];
    InvokeCallback(JUMP_DELAY, [next] {
        if (Step* step = next.Get()) step->PlayStep();
    });
}

std::vector<Enemy*> Map::GetAllEnemiesOnStep() const {
    Step* step = runningStep.Get();
    return step ? step->GetEnemies() : std::vector<Enemy*>{};
}

Enemy* Map::GetClosestAliveEnemy(const engine::Vec3& point, bool) const {
    Enemy* closest = nullptr;
    // Starting at infinity lets the first enemy be accepted at whatever distance; with no enemies
    // the result stays null.
    float best = std::numeric_limits<float>::infinity();
    for (Enemy* enemy : GetAllEnemiesOnStep()) {
        float distance = glm::length(enemy->GetNode()->Position() - point);
        if (distance < best) {  // strict: the earlier enemy keeps a tie
            best = distance;
            closest = enemy;
        }
    }
    return closest;
}

// Only a level being played can be won: a win still pending when the player went home (the
// map's removal waits for the end of the frame) or lost must not count.
void Map::Win() {
    Game* current = game();
    if (current && current->state() == Game::States::Playing) current->setState(Game::States::Win);
}

KUJI_REGISTER_COMPONENT(Map) {
    type.Base<VDBehaviour>()
        .Field("excludedBonus", &Map::excludedBonus)
        .Operation("NextStep", &Map::NextStep)
        .Operation("Win", &Map::Win);
}

}  // namespace kuji
