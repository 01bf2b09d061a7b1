/*
 * Runs a hostage from captivity to rescue or loss. Start gathers its components and moves the run
 * spot under the map; Update then aims the head, starts and steers the run, checks for a broken
 * body and thanks the player when no guard is left. _isRunning and _freed are set once and not
 * cleared, so the run and the thanks each start a single time. Losing goes through the game state,
 * from a broken body in Update or from a mutation contact in OnTriggerEnter.
 */
#include "game/enemies/Hostage.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/LookAtConstraint.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Text.h"
#include "game/enemies/DestructibleObjet.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/services/I18nManager.h"
#include "game/services/LocalizedText.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"

namespace kuji {

namespace {

using engine::Node;

// Without a game this reads as not playing, so the hostage neither starts running nor loses the
// level.
bool Playing() {
    Game* current = VDBehaviour::game();
    return current && current->state() == Game::States::Playing;
}

Node* MapNode() {
    Game* current = VDBehaviour::game();
    Map* map = current ? current->map.Get() : nullptr;
    return map ? map->GetNode() : nullptr;
}

// Falls back to the key itself, which is why THANKS_KEY is readable text.
std::string Localised(const std::string& key) {
    Vandrel::GameUtils::VDManager* services = VDBehaviour::vdManager();
    return services && services->i18nManager ? services->i18nManager->GetString(key) : key;
}

}  // namespace

void Hostage::Start() {
    _destructibleObjet = GetComponent<DestructibleObjet>();
    _animator = GetNode()->GetComponentInChildren<engine::Animator>();
    _navMeshAgent = GetComponent<engine::NavMeshAgent>();
    LookAtNinja();
    // The spot stays where the level put it, whatever the hostage does.
    if (Node* spot = runSpot.Get())
        if (Node* map = MapNode()) spot->SetParent(map);
}

// The head follows the ninja; a new character (another skin) is followed as soon as it exists.
void Hostage::LookAtNinja() {
    auto* look = GetNode()->GetComponentInChildren<engine::LookAtConstraint>(true);
    Node* character = level::PlayerCharacter();
    if (!look || !character) return;
    // The constraint is written only when the character differs from the one already followed.
    if (look->SourceCount() > 0 && look->sources[0].sourceTransform.Get() == character) return;
    engine::ConstraintSource source;
    source.sourceTransform = character;
    // Replacing the first source, rather than adding another, keeps the head from being shared
    // between the old character and the new one.
    if (look->SourceCount() > 0)
        look->SetSource(0, source);
    else
        look->AddSource(source);
}

void Hostage::Update() {
    LookAtNinja();
    if (!_isRunning && runSpot && Playing() && GuardsStarted()) StartRunning();
    if (_isRunning) Run();
    DestructibleObjet* body = _destructibleObjet.Get();
    // The state test keeps a body that breaks after the level has ended from setting Lose over the
    // result.
    if (body && body->broken && Playing()) Lose();
    if (GuardsGone()) ShowThanks();
}

bool Hostage::GuardsStarted() const {
    Node* first = enemies.empty() ? nullptr : enemies.front().Get();
    // The search goes upwards because an entry may name a GenerateEnemy placeholder, which ends up
    // as a child of the enemy it copied.
    Enemy* guard = first ? first->GetComponentInParent<Enemy>() : nullptr;
    return guard && guard->GetNode()->ActiveInHierarchy() && guard->isActive;
}

// A guard counts as gone when its ref reads empty, so one that is merely switched off still holds
// the thanks back. An empty list counts as gone too: a hostage without guards gives its thanks on
// the first Update.
bool Hostage::GuardsGone() const {
    for (const engine::Ref<Node>& guard : enemies)
        if (guard) return false;
    return true;
}

void Hostage::StartRunning() {
    _isRunning = true;
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Run");
    if (engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(true);
}

void Hostage::Run() {
    engine::NavMeshAgent* agent = _navMeshAgent.Get();
    Node* spot = runSpot.Get();
    // The disabled agent doubles as the mark of arrival: _isRunning stays true, and this test ends
    // the later calls early.
    if (!agent || !agent->Enabled() || !spot) return;
    agent->SetDestination(spot->Position());
    // At 1.2 units from the spot the run goes on; at 0.9 the agent is switched off and the hostage
    // turns to the spot's angles.
    if (glm::distance(GetNode()->Position(), spot->Position()) >= ARRIVED_DISTANCE) return;
    agent->SetEnabled(false);
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Free");
    engine::tween::Rotate(GetNode(), spot->LocalEulerAngles(), TURN_DURATION);
}

// Called on every frame once the guards are gone. The bubble is rewritten each time, while _freed
// lets the animation trigger through only once.
void Hostage::ShowThanks() {
    if (Node* bubble = Bubble.Get())
        if (auto* text = bubble->GetComponentInChildren<engine::Text>(true)) {
            if (auto* localised = text->GetNode()->GetComponent<Vandrel::GameUtils::LocalizedText>()) localised->key = THANKS_KEY;
            text->SetText(Localised(THANKS_KEY));
            text->SetColor(engine::Color::green);
        }
    if (_freed) return;
    _freed = true;
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Free");
}

void Hostage::Lose() {
    if (Node* bubble = Bubble.Get()) bubble->SetActive(false);
    if (Game* current = game()) current->setState(Game::States::Lose);
}

void Hostage::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->GetNode()->CompareTag(MUTATION_TAG) || !Playing()) return;
    if (Node* mutated = Mutation.Get()) {
        mutated->SetActive(true);
        // Moved out before the hostage is destroyed below, since a child node would go with it.
        if (Node* map = MapNode()) mutated->SetParent(map);
    }
    if (Game* current = game()) current->setState(Game::States::Lose);
    engine::Destroy(GetNode());
}

void Hostage::AskForHelp() {
    if (auto* sounds = level::Sounds())
        sounds->PlayEffect(HELP_EFFECT, 1.0f, engine::Random::Range(HELP_PITCH_MIN, HELP_PITCH_MAX), GetNode(),
                           HELP_MAX_DISTANCE, false, std::to_string(InstanceId()), 0.03f);
    // The delay is drawn anew on each call, so several hostages don't call in step.
    Invoke("AskForHelp", engine::Random::Range(HELP_AGAIN_MIN, HELP_AGAIN_MAX));
}

KUJI_REGISTER_COMPONENT(Hostage) {
    type.Base<VDBehaviour>()
        .Field("runSpot", &Hostage::runSpot)
        .Field("Bubble", &Hostage::Bubble)
        .Field("enemies", &Hostage::enemies)
        .Field("Mutation", &Hostage::Mutation)
        .Operation("AskForHelp", &Hostage::AskForHelp)
        .Operation("Lose", &Hostage::Lose);
}

}  // namespace kuji
