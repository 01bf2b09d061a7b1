// The character's powers that throw nothing: they act on every enemy of the running stage, summon
// creatures under the level's map, or change the ninja itself.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/MenuGame.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace kuji {

namespace {

using engine::Node;
using engine::Vec3;

// Paralysis lasts by level: 10 s at level 1, 100 s at level 2, 5 s at any other level.
constexpr float PARALYSIS_LEVEL1 = 10.0f;
constexpr float PARALYSIS_LEVEL2 = 100.0f;
constexpr float PARALYSIS_OTHER = 5.0f;

const Vec3 QUEEN_OFFSET{0.0f, 3.0f, 3.0f};      // world axes, whatever way the ninja faces
constexpr float QUEEN_SPREAD = 2.0f;            // the second queen to the left, the third to the right
const Vec3 ULTIMATE_BUGS_OFFSET{0.0f, 3.0f, -2.0f};

constexpr float SHRINK_FACTOR = 0.5f;
constexpr float SHRINK_TIME = 1.0f;
constexpr float SHRUNK_ANIMATION_FACTOR = 2.0f;

constexpr float FEAR_REACH = 20.0f;  // how far beyond itself a frightened enemy runs
constexpr float FEAR_TIME = 5.0f;
constexpr float FEAR_SPEED_PER_LEVEL = 1.5f;
constexpr float FEAR_BASE_SPEED = 2.0f;
const Vec3 FEAR_EFFECT_RAISE{0.0f, 1.0f, 0.0f};

// The boost plays the character's animations faster by level: 2.5 at level 1, 3 at level 2, 2 otherwise.
constexpr float BOOST_LEVEL1 = 2.5f;
constexpr float BOOST_LEVEL2 = 3.0f;
constexpr float BOOST_OTHER = 2.0f;
constexpr float BOOST_TIME = 8.0f;

constexpr float SHOCKWAVE_SCALE = 10.0f;
constexpr float SHOCKWAVE_TIME = 0.5f;
constexpr float SHOCKWAVE_VIBRATION = 2.0f;
const Vec3 SUPER_FIRE_WAVE_PLACE{0.0f, 0.0f, 2.0f};
const Vec3 FIRE_WAVE_PLACE{0.0f, 0.0f, 4.0f};

// Without a data manager the level reads as 0, the same as a stored level of 0, so the powers
// below still run: paralysis then lasts 5 s and one queen appears.
int StoredLevel(const char* skill) {
    DataManager* data = VDBehaviour::dataManager();
    return data ? data->GetSkillLevel(skill) : 0;
}

// Null while no map is current. Both summoning paths test for that and leave their creature under
// the level's trash, where it was created.
Node* MapNode() {
    Map* level = level::CurrentMap();
    return level ? level->GetNode() : nullptr;
}

// The enemies standing right on the running stage, in child order; nested ones are left alone.
std::vector<engine::Ref<Enemy>> EnemiesOfRunningStage() {
    // The enemies are gathered before any of them is touched, because the powers go on to kill,
    // scale or redirect them, and a kill could change the stage's children during the walk. The
    // entries are Refs, so each caller tests Get() again before using an enemy. No map or no
    // running stage gives an empty list, and the power does nothing.
    std::vector<engine::Ref<Enemy>> found;
    Map* level = level::CurrentMap();
    Step* step = level ? level->runningStep.Get() : nullptr;
    if (!step) return found;
    Node* stage = step->GetNode();
    for (size_t i = 0; i < stage->ChildCount(); ++i)
        if (Enemy* enemy = stage->Child(i)->GetComponent<Enemy>()) found.emplace_back(enemy);
    return found;
}

// Passes the lookup's result through unchanged and only adds the warning. A null covers both an
// unknown name and an absent catalogue, so the warning appears in either case and callers need
// just one null test.
Node* Template(Node* found, const char* list, const std::string& name) {
    if (!found) engine::Log::Warning("[CHARACTER] no \"" + name + "\" in the catalogue's " + list + " list");
    return found;
}

Node* SkillTemplate(const std::string& name) {
    ResourcesManager* catalogue = VDBehaviour::resourcesManager();
    return Template(catalogue ? catalogue->GetSkill(name) : nullptr, "skills", name);
}

Node* PrefabTemplate(const std::string& name) {
    ResourcesManager* catalogue = VDBehaviour::resourcesManager();
    return Template(catalogue ? catalogue->GetPrefab(name) : nullptr, "prefabs", name);
}

Node* EffectTemplate(const std::string& name) {
    ResourcesManager* catalogue = VDBehaviour::resourcesManager();
    return Template(catalogue ? catalogue->GetFxPrefab(name) : nullptr, "fxPrefab", name);
}

// A summon is created among the level's leftovers, then stays with the map itself.
void Summon(const std::string& skill, const Vec3& position, const engine::Quat& rotation) {
    // Unlike ShootProjectile, this reads no skill record, so it schedules no end of life: a summon
    // stays until something else removes it.
    Node* original = SkillTemplate(skill);
    if (!original) return;
    Node* copy = engine::Instantiate(*original, position, rotation, level::Trash());
    if (Node* map = MapNode()) copy->SetParent(map);
}

float ParalysisDuration(int level) {
    if (level == 1) return PARALYSIS_LEVEL1;
    if (level == 2) return PARALYSIS_LEVEL2;
    return PARALYSIS_OTHER;
}

float BoostSpeed(int level) {
    if (level == 1) return BOOST_LEVEL1;
    if (level == 2) return BOOST_LEVEL2;
    return BOOST_OTHER;
}

// Index 0 stands in the middle, 1 is two units toward negative x and 2 two units toward positive
// x. These are world axes, like QUEEN_OFFSET, so the row doesn't turn with the ninja.
float QueenSpread(int index) {
    if (index == 1) return -QUEEN_SPREAD;
    if (index == 2) return QUEEN_SPREAD;
    return 0.0f;
}

void Vibrate(float delta) {
    if (auto* services = VDBehaviour::vdManager())
        if (services->vibrationManager) services->vibrationManager->HeavyImpact(delta, "");
}

void ShakeCamera(float duration, float strength) {
    if (Cam* camera = VDBehaviour::cam()) camera->Shake(duration, 0.0f, 1, strength, 0.03f);
}

// The wave is created as the character's child, so the place is in the character's own axes: {0,
// 0, 4} is four units along its local z, and the wave moves with the character. A missing template
// costs only the warning.
void PlaceWave(const std::string& name, Node& character, const Vec3& localPosition) {
    if (Node* wave = PrefabTemplate(name)) engine::Instantiate(*wave, &character)->SetLocalPosition(localPosition);
}

}  // namespace

void Character::ParalysisStart() {
    for (const engine::Ref<Enemy>& entry : EnemiesOfRunningStage()) {
        Enemy* enemy = entry.Get();
        if (!enemy) continue;
        // The level serves twice, as the key to the duration and as the index into the enemy's
        // effects. At level 1 the enemy is held at speed 0 for 10 s and shows fxParalysis[1].
        const int level = StoredLevel("Paralysis");
        const float duration = ParalysisDuration(level);
        if (AgentController* controller = enemy->agentController.Get()) controller->SetSpeed(0.0f, duration, true);
        // An enemy with too few effects for the level is still paralysed. Its Ref stays empty, and
        // both the show below and the delayed hide then do nothing.
        const bool hasEffect = level >= 0 && static_cast<size_t>(level) < enemy->fxParalysis.size();
        engine::Ref<Node> effect = hasEffect ? enemy->fxParalysis[static_cast<size_t>(level)] : engine::Ref<Node>{};
        if (Node* shown = effect.Get()) shown->SetActive(true);
        // The effect goes with the enemy: one that died meanwhile leaves nothing to hide.
        InvokeCallback(duration, [effect] {
            if (Node* shown = effect.Get()) shown->SetActive(false);
        });
    }
}

void Character::InvokeBugsStart() {
    Node& self = *GetNode();
    // The fallback must match the one in ShootProjectile, which adds this same origin back: origin
    // + (self - origin) leaves the ninja's own position. With the ninja at (0, 0, 0) and the hand
    // at (0, 1.5, 0.5), the offset passed is (0, -1.5, -0.5) and the swarm appears at (0, 0, 0).
    Node* origin = shootingPos.Get() ? shootingPos.Get() : &self;
    // The swarm rises at the ninja's feet rather than at the hand, and stays with the level.
    ShootProjectile("InvokeBugs", self.Position() - origin->Position(), self.Rotation(), 0.0f,
                    [](Node* swarm, const SkillDatas&, int) {
                        // Runs right after the spawn, which puts the object under the trash.
                        // Changing the parent doesn't cancel the end of life that ShootProjectile
                        // schedules from the record.
                        if (Node* map = MapNode()) swarm->SetParent(map);
                    });
}

void Character::InvokeQueenBugStart() {
    Node& self = *GetNode();
    // The bound is inclusive, so level 0 brings one queen, level 1 two and level 2 three. A
    // negative level brings none.
    for (int i = 0; i <= StoredLevel("InvokeBugQueen"); ++i)
        Summon("InvokeBugQueen", self.Position() + QUEEN_OFFSET + Vec3{QueenSpread(i), 0.0f, 0.0f}, self.Rotation());
}

void Character::InvokeUltimateBugsStart() {
    // The offset is added in world axes, so the pack appears at z - 2 whatever the ninja's facing;
    // only its rotation follows the ninja. No level is read here.
    Node& self = *GetNode();
    Summon("UltimateBugsPack", self.Position() + ULTIMATE_BUGS_OFFSET, self.Rotation());
}

void Character::InvokeUltimateSwordStart() {
    Node& self = *GetNode();
    Summon("SwordsPack", self.Position(), self.Rotation());
}

// Shrunk enemies run their animations twice as fast but move at half speed, for good.
void Character::Resizing() {
    for (const engine::Ref<Enemy>& entry : EnemiesOfRunningStage()) {
        Enemy* enemy = entry.Get();
        if (!enemy) continue;
        Node* body = enemy->GetNode();
        // The target is worked out from the scale at the moment of the cast: a body at 1 shrinks
        // to 0.5 over one second, while both speeds below change at once. The factors multiply
        // what is there, so casts add up: a second one after the tween has ended leaves a quarter
        // of the size, a quarter of the speed and four times the animation speed.
        engine::tween::Scale(body, body->LocalScale() * SHRINK_FACTOR, SHRINK_TIME);
        if (auto* agent = body->GetComponent<engine::NavMeshAgent>()) agent->speed *= SHRINK_FACTOR;
        if (auto* animator = body->GetComponent<engine::Animator>()) animator->speed *= SHRUNK_ANIMATION_FACTOR;
    }
}

// Every enemy runs off along the ninja's facing, faster by level, for five seconds.
void Character::FearEnemies() {
    // Taken once, before the loop, so the enemies run in parallel even if the ninja turns
    // afterwards.
    const Vec3 away = GetNode()->Forward() * FEAR_REACH;
    for (const engine::Ref<Enemy>& entry : EnemiesOfRunningStage()) {
        Enemy* enemy = entry.Get();
        if (!enemy) continue;
        Node* body = enemy->GetNode();
        // The enemy is made to chase an empty node placed 20 units beyond its own position. Each
        // enemy needs a node of its own, since the place depends on where that enemy stands. The
        // node is destroyed after FEAR_TIME, when the raised speed runs out too.
        Node* target = engine::Engine::Current().GetScene().CreateNode("FearTarget", level::Trash());
        target->SetPosition(body->Position() + away);
        if (AggroBehaviour* aggro = enemy->aggroBehaviour.Get()) aggro->Aggro(target, false);
        // Level 0 gives a factor of 2, level 1 gives 3.5 and level 2 gives 5. It multiplies the
        // speed the controller reports now, so a slow enemy stays slower than a fast one.
        const float factor = static_cast<float>(StoredLevel("Fear")) * FEAR_SPEED_PER_LEVEL + FEAR_BASE_SPEED;
        if (AgentController* controller = enemy->agentController.Get())
            controller->SetSpeed(factor * controller->GetSpeed(), FEAR_TIME, true);
        engine::Destroy(target, FEAR_TIME);
        if (Node* effect = EffectTemplate("fxFear"))
            engine::Destroy(engine::Instantiate(*effect, body->Position() + FEAR_EFFECT_RAISE, engine::math::kIdentity,
                                                level::Trash()),
                            FEAR_TIME);
    }
}

void Character::ActivateBoost() {
    if (Node* right = fxBoostR.Get()) right->SetActive(true);
    if (Node* left = fxBoostL.Get()) left->SetActive(true);
    // The speed is set, not multiplied, so casting again during a boost doesn't stack.
    if (engine::Animator* own = animator.Get()) own->speed = BoostSpeed(StoredLevel("Boost"));
    // Every boost has its own timer: the first one to run ends them all.
    Invoke("DesactivateBoost", BOOST_TIME);
}

// Returns the animator to a fixed speed of 1 rather than to a remembered one, so a speed set by
// anything else in the meantime is lost. It is called by name from three powers; renaming it means
// changing those strings as well.
void Character::DesactivateBoost() {
    if (Node* right = fxBoostR.Get()) right->SetActive(false);
    if (Node* left = fxBoostL.Get()) left->SetActive(false);
    if (engine::Animator* own = animator.Get()) own->speed = 1.0f;
}

void Character::ActivateSeism() {
    // Each enemy still alive in the list is killed whatever its health, with no skill type given
    // as the cause.
    for (const engine::Ref<Enemy>& entry : EnemiesOfRunningStage())
        if (Enemy* enemy = entry.Get()) enemy->DieAndFracture(0.0f, Enemy::SkillType::None, std::nullopt);
    Invoke("DesactivateBoost", BOOST_TIME);
}

void Character::ActivateUltimateMutation() {
    for (const engine::Ref<Enemy>& entry : EnemiesOfRunningStage())
        if (Enemy* enemy = entry.Get()) enemy->IsMutation();
    Invoke("DesactivateBoost", BOOST_TIME);
}

void Character::PanelUltimateActivate() {
    // Both the game and its menu may be absent; the cast animation then simply goes on without the
    // panel.
    Game* current = game();
    if (MenuGame* screen = current ? current->menuGame.Get() : nullptr) screen->PanelUltimateActivate();
}

void Character::UltimateShockwave() {
    ShakeCamera(0.5f, 0.2f);
    // The bump is optional. Without it the shake, the vibration and the fire wave still happen,
    // and only the growing shape is left out.
    Node* bump = ultimateBump.Get();
    if (bump) bump->SetActive(true);
    Vibrate(SHOCKWAVE_VIBRATION);
    if (bump) {
        // The tween runs for half a second and may outlast this character, so the callback holds a
        // Ref and tests it instead of capturing a bare this.
        engine::Ref<Character> self(this);
        engine::tween::Scale(bump, SHOCKWAVE_SCALE, SHOCKWAVE_TIME)
            .SetEase(engine::tween::Ease::Linear)
            .OnComplete([self] {
                // The hero is looked up when the tween ends, not when it starts. Its bump goes
                // back to scale 0, so that the next shockwave grows from nothing to 10 again
                // instead of starting at full size.
                if (Character* current = level::Hero())
                    if (Node* shown = current->ultimateBump.Get()) shown->SetLocalScale(Vec3{0.0f});
                if (Character* own = self.Get())
                    if (Node* shown = own->ultimateBump.Get()) shown->SetActive(false);
            });
    }
    PlaceWave("SuperFireWave", *GetNode(), SUPER_FIRE_WAVE_PLACE);
}

// The heavy flourish of the ultimate cast.
void Character::HeavyShakeHands() {
    ShakeCamera(0.2f, 0.125f);
    Vibrate(0.03f);
    PlaceWave("FireWave", *GetNode(), FIRE_WAVE_PLACE);
}

}  // namespace kuji
