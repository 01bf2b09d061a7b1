/*
 * Keeps an enemy's agent heading for a target. While ShouldRun allows it, Update either counts
 * _timerAggro down or calls Aggro(), which picks by focus. A pick that finds someone goes through
 * Aggro(target, resetSpeed), the one place that stores _target, rearms the timer and orders the
 * agent. When no other enemy is left, AggroSelf takes over, and SetFocus switches between the two
 * kinds of target for a while.
 */
#include "game/enemies/AggroBehaviour.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

namespace {

// The comma expression runs the registration during static initialisation and yields true, just to
// give the constant a value.
[[maybe_unused]] const bool FOCUS_NAMES = (engine::RegisterEnum<AggroBehaviour::Focus>({
    {"Player", AggroBehaviour::Focus::Player}, {"Enemies", AggroBehaviour::Focus::Enemies}}), true);

}  // namespace

void AggroBehaviour::Awake() {
    VDBehaviour::Awake();
    enemy = GetComponent<Enemy>();
}

// Only a woken enemy of a level being played chases; a stopped body (bumped, bubbled, breaking)
// must not have its agent switched back on.
bool AggroBehaviour::ShouldRun() const {
    Game* current = game();
    Enemy* self = enemy.Get();
    return current && current->state() == Game::States::Playing && self && self->isActive && self->isAlive &&
           !self->IsStopped();
}

void AggroBehaviour::Update() {
    if (!ShouldRun()) return;
    // An expired timer matters only when chasing enemies; a chase of the ninja picks again only
    // once the target is gone.
    if ((_timerAggro <= 0.0f && focus == Focus::Enemies) || !_target) {
        // Armed here too, because a pick that ends in the thanks pose never reaches the overload
        // that rearms it.
        _timerAggro = AGGRO_RATE;
        Aggro();
    } else if (_timerAggro > 0.0f) {
        _timerAggro -= engine::Time::DeltaTime();
    }
}

void AggroBehaviour::Aggro() {
    if (focus == Focus::Enemies) {
        AggroClosestEnemy();
        return;
    }
    if (Enemy* self = enemy.Get())
        if (engine::Node* charm = self->fxCharm.Get()) charm->SetActive(false);
    if (engine::Node* character = level::PlayerCharacter()) Aggro(character, false);
}

void AggroBehaviour::Aggro(engine::Node* target, bool resetSpeed) {
    // Stored before the null test, so passing null clears the target and the next running Update
    // picks a new one.
    _target = target;
    _timerAggro = AGGRO_RATE;
    if (!target) return;
    if (Enemy* self = enemy.Get())
        if (AgentController* agent = self->agentController.Get()) agent->GoTo(target->Position(), resetSpeed);
}

// The closest enemy of the running stage other than this one: a charmed enemy turns on the others
// (it would otherwise be its own closest, at distance 0, and strike itself).
void AggroBehaviour::AggroClosestEnemy() {
    Map* level = level::CurrentMap();
    Enemy* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    if (level)
        for (Enemy* other : level->GetAllEnemiesOnStep()) {
            if (other->GetNode() == GetNode()) continue;
            float distance = glm::length(other->GetNode()->Position() - GetNode()->Position());
            // Strictly less, so the first of two equals wins: distances 5, 3, 3 select the second
            // enemy.
            if (distance < best) {
                best = distance;
                closest = other;
            }
        }
    if (closest)
        Aggro(closest->GetNode(), false);
    else
        AggroSelf();
}

void AggroBehaviour::AggroSelf() {
    // Its own node counts as a target, so Update waits out the timer before searching again.
    if (suicideAtEnd) {
        Aggro(GetNode(), false);
        return;
    }
    FaceThePlayer();
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("Thanks", true);
    if (Enemy* self = enemy.Get())
        if (AgentController* agent = self->agentController.Get()) agent->SetSpeed(0.0f, -1.0f, false);
}

// Nothing is left to chase: the enemy turns, level, to the ninja.
void AggroBehaviour::FaceThePlayer() {
    engine::Node* character = level::PlayerCharacter();
    if (!character) return;
    engine::Node* self = GetNode();
    engine::Vec3 point = character->Position();
    point.y = self->Position().y;
    // Ends a turn still under way, so that two tweens never drive the same rotation.
    _turn.Kill();
    _turn = engine::tween::LookAt(self, point, THANKS_TURN).SetEase(engine::tween::Ease::Linear);
}

void AggroBehaviour::SetFocus(Focus newFocus, float duration) {
    Focus former = focus;
    focus = newFocus;
    Aggro();
    // The restoring call passes 0 and so schedules nothing more: SetFocus(Enemies, 3) from Player
    // picks an enemy now and the ninja again after 3 seconds.
    if (duration > 0.0f) InvokeCallback(duration, [this, former] { SetFocus(former, 0.0f); });
}

// An object argument that is not a Node casts to null, which clears the target instead of starting
// a chase.
KUJI_REGISTER_COMPONENT(AggroBehaviour) {
    type.Base<VDBehaviour>()
        .Field("focus", &AggroBehaviour::focus)
        .Field("suicideAtEnd", &AggroBehaviour::suicideAtEnd)
        .OperationFn("Aggro", [](AggroBehaviour& self, const engine::OperationArg& arg) {
            // With an object: chase it; without: re-target by focus.
            if (auto* target = std::get_if<engine::Ref<engine::Object>>(&arg))
                self.Aggro(dynamic_cast<engine::Node*>(target->Get()), false);
            else
                self.Aggro();
        })
        .Operation("AggroClosestEnemy", &AggroBehaviour::AggroClosestEnemy)
        .Operation("AggroSelf", &AggroBehaviour::AggroSelf);
}

}  // namespace kuji
