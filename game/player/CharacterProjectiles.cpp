// The character's throwing powers: every one spawns its skill object through ShootProjectile.
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Character.h"
#include "game/player/UpgradesManager.h"

namespace kuji {

namespace {

const engine::Vec3 WORLD_UP{0.0f, 1.0f, 0.0f};
constexpr float PISTOL_SPACING = 0.8f;  // between the two hands' shots
constexpr float BUMPER_SPACING = 4.0f;  // across the facing, alternating sides
constexpr float KATANA_PITCH = 45.0f;   // the slash leaves tilted whatever the facing
constexpr float KUNAI_TILT = 40.0f;     // the rain leans forward over the character
constexpr float FAN_STEP = 10.0f;       // degrees between neighbours of a fan
constexpr float MARKER_LIFE = 1.1f;     // seconds an aimed black hole marker stays
constexpr int LASER_BALL_LEVEL = 2;      // the laser throws a ball only from this level on
constexpr float PISTOL_MEET = 10.0f;    // ahead of the hands, where both shots cross without an aimed enemy
// Compared with the dot product of two directions, so it is a cosine: 0.3 allows about 72 degrees
// away from the character's forward.
constexpr float MIN_AIM_AHEAD = 0.3f;    // an aim behind or beside the hands is not followed
constexpr const char* AIM_LAYER = "Enemy";

enum class Facing { Character, KatanaSlash, Identity };

// Each value is turned into an action by LaunchFor. A new value needs a case there, or the object
// is spawned and then left where it is, with no push.
enum class Launch {
    None,
    Velocity,
    SphereRadiusThenVelocity,
    SphereRadiusThenVelocityToAim,  // the pistols: each hand's shot flies to where the player looks
    CapsuleRadiusThenVelocity,
    RideWithCharacter,  // the kunai rain
    ShurikenFan,
    BumperRow,
    BubbleFan,
    OnAimedSurface,  // the black hole
};

// Where and how each power's object leaves the hand: offsets along the character's forward and
// the world's up, the spawn rotation, how long it lingers after its end of life, its launch.
struct Throw {
    // One name for three uses: it finds the record, it finds the player's stored level, and the
    // fans and rows pass it on to spawn their extra objects.
    const char* skill;
    float forward;
    float up;
    Facing facing;
    // Seconds between the end of life and the removal. It counts only at levels that don't
    // explode, since an exploding object is removed at once.
    float fade;
    Launch launch;
};

// Forward and up are measured from shootingPos, not from the character's feet: the fire ball
// starts two units ahead of the hand and one below it.
const Throw FIRE_BALL{"FireBall", 2.0f, -1.0f, Facing::Character, 0.8f, Launch::SphereRadiusThenVelocity};
const Throw TORNADO{"Tornado", -1.0f, -2.0f, Facing::Character, 0.8f, Launch::CapsuleRadiusThenVelocity};
const Throw PISTOL_BALL{"Pistols", 0.0f, 0.0f, Facing::Character, 0.4f, Launch::SphereRadiusThenVelocityToAim};
const Throw LASER_BALL{"Laser", 0.0f, -1.0f, Facing::Character, 0.0f, Launch::Velocity};
const Throw BALL_RAITON{"BallRaiton", 0.0f, 0.0f, Facing::Character, 0.0f, Launch::Velocity};
const Throw KATANA_SLASH{"Katana", 2.0f, -1.0f, Facing::KatanaSlash, 0.0f, Launch::CapsuleRadiusThenVelocity};
const Throw KUNAI{"KunaiRain", 0.0f, 4.0f, Facing::Character, 0.8f, Launch::RideWithCharacter};
const Throw EXPLOSION_BALL{"ShootingBalls", 0.0f, 0.0f, Facing::Character, 0.0f, Launch::None};
const Throw SHURIKEN{"Shurikens", 0.0f, 0.0f, Facing::Character, 0.0f, Launch::ShurikenFan};
const Throw BUMPER{"LineBumper", 0.0f, 0.0f, Facing::Character, 0.0f, Launch::BumperRow};
const Throw BUBBLE{"BubbleBlast", -1.0f, -2.0f, Facing::Character, 0.8f, Launch::BubbleFan};
// It is spawned at the hand without rotation, and its launch then moves it to the aimed point, so
// the zero offsets here don't decide where it ends up.
const Throw BLACK_HOLE{"BlackHole", 0.0f, 0.0f, Facing::Identity, 0.0f, Launch::OnAimedSurface};

// What a single call adds to its table entry.
struct ThrowArgs {
    engine::Vec3 extraOffset{0.0f};
    float angleY = 0.0f;
    std::optional<engine::RaycastHit> aim;
};

ThrowArgs ShiftedBy(const engine::Vec3& offset) {
    return {offset, 0.0f, std::nullopt};
}
ThrowArgs TurnedTo(float angleY) {
    return {engine::Vec3{0.0f}, angleY, std::nullopt};
}
ThrowArgs AimedAt(const engine::RaycastHit& hit) {
    return {engine::Vec3{0.0f}, 0.0f, hit};
}

// A level beyond the end of the record's list reads as 0. For a speed this means no push, and for
// a collider size it means a radius of 0, so each list has to reach the highest level in use.
float Entry(const std::vector<float>& values, int level) {
    return level >= 0 && static_cast<size_t>(level) < values.size() ? values[static_cast<size_t>(level)]
                                                                    : 0.0f;
}

// Yaw of the k-th extra object of a fan (k from 1): -10, +10, -20, +20, ...
float FanYaw(int k) {
    // The integer division pairs the numbers: k = 1 and 2 both give 1, so -10 and +10; k = 3 and 4
    // give 2, so -20 and +20. Odd values take the negative side.
    float yaw = FAN_STEP * static_cast<float>((k + 1) / 2);
    return k % 2 == 1 ? -yaw : yaw;
}

engine::Quat FanTurn(int k, const engine::Quat& rotation) {
    // The yaw is multiplied on the left, so it turns the finished rotation about the world's up. A
    // tilted base keeps its tilt while it swings round.
    return engine::math::AngleAxis(FanYaw(k), WORLD_UP) * rotation;
}

// The first hit of a ray from the game camera through the centre of its view, enemies only.
std::optional<engine::RaycastHit> AimAtViewCentre() {
    // Empty both when there is no camera and when the ray hits nothing; callers can't tell these
    // apart and treat them alike. The mask holds the enemy layer alone, so walls and ground don't
    // stop the ray.
    Cam* holder = VDBehaviour::cam();
    engine::Camera* camera = holder ? holder->vdCamera.Get() : nullptr;
    if (!camera) return std::nullopt;
    engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0.0f});
    return engine::Physics::Raycast(ray.origin, ray.direction, engine::PhysicsWorld::kInfinity,
                                    engine::Layers::GetMask(AIM_LAYER));
}

engine::Vec3 Offset(const Throw& data, const engine::Node& character) {
    return character.Forward() * data.forward + WORLD_UP * data.up;
}

// angleY is used by the katana slash alone. There it is a world yaw and not an addition to the
// character's facing, while the slash still flies along the character's forward.
engine::Quat SpawnRotation(const Throw& data, const engine::Node& character, float angleY) {
    switch (data.facing) {
        case Facing::Character:
            return character.Rotation();
        case Facing::KatanaSlash:
            return engine::math::Euler(KATANA_PITCH, angleY, 0.0f);
        case Facing::Identity:
            return engine::math::kIdentity;
    }
    return engine::math::kIdentity;
}

// The speed is added as a change of velocity, unlike the bubbles' push, which goes in as a force.
// An object without a rigidbody on its own node gets no push; children are not searched.
void AddVelocity(engine::Node* object, const engine::Vec3& direction, float speed) {
    if (engine::Rigidbody* body = object->GetComponent<engine::Rigidbody>())
        body->AddForce(direction * speed, engine::ForceMode::VelocityChange);
}

// A bubble floats off with a push of its own strength, so two bubbles never fly alike.
void PushBubble(engine::Node* object, const SkillDatas& record, int level) {
    // The signature matches LaunchAction, so the same function pushes the first bubble and serves
    // as the launch of the extra ones. The push follows the object's own forward, which is what
    // spreads the fan. A record speed of 0.5 gives a strength between 500 and 1000.
    engine::Rigidbody* body = object->GetComponent<engine::Rigidbody>();
    if (!body) return;
    float factor = static_cast<float>(engine::Random::Range(1000, 2000));
    body->AddForce(object->Forward() * Entry(record.shootingSpeed, level) * factor, engine::ForceMode::Force);
}

template <class ColliderType>
void SetFirstRadius(engine::Node* object, float radius) {
    // Only the first collider of this type is resized; any others on the object keep their radius.
    if (ColliderType* collider = object->GetComponentInChildren<ColliderType>()) collider->SetRadius(radius);
}

// From `from` toward the enemy under the view's centre, else toward the point `PISTOL_MEET` ahead of
// the casting hand: the two hands' shots meet there, so they converge on what is straight ahead.
engine::Vec3 AimFrom(const Character& character, const engine::Vec3& from) {
    const engine::Node& self = *character.GetNode();
    const engine::Node* hand = character.shootingPos.Get();
    // Measured from the hand and not from `from`, otherwise the two shots would fly in parallel.
    // With forward along z and the hand at the origin, a shot from (0.8, 0, 0) aims at (0, 0, 10)
    // and leaves along about (-0.08, 0, 1).
    engine::Vec3 target = (hand ? hand->Position() : self.Position()) + self.Forward() * PISTOL_MEET;
    if (std::optional<engine::RaycastHit> aim = AimAtViewCentre()) target = aim->point;
    engine::Vec3 toward = target - from;
    float length = glm::length(toward);
    // Guards the division below: a target right on the shot has no direction.
    if (length < 1e-4f) return self.Forward();
    engine::Vec3 direction = toward / length;
    return glm::dot(direction, self.Forward()) < MIN_AIM_AHEAD ? self.Forward() : direction;
}

// The actions hold references to the character and its node. That works because ShootProjectile
// runs the action before it returns and doesn't keep it; an action stored for later could outlive
// both. The table entry and the arguments are copied.
Character::LaunchAction LaunchFor(Character& character, const Throw& data, const ThrowArgs& args) {
    engine::Node& self = *character.GetNode();
    switch (data.launch) {
        case Launch::None:
            // An empty action, which ShootProjectile tests for before calling: the object just
            // stays at the hand until its life ends.
            return {};
        case Launch::Velocity:
            return [&self](engine::Node* object, const SkillDatas& record, int level) {
                AddVelocity(object, self.Forward(), Entry(record.shootingSpeed, level));
            };
        case Launch::SphereRadiusThenVelocity:
            return [&self](engine::Node* object, const SkillDatas& record, int level) {
                SetFirstRadius<engine::SphereCollider>(object, Entry(record.colliderSize, level));
                AddVelocity(object, self.Forward(), Entry(record.shootingSpeed, level));
            };
        case Launch::SphereRadiusThenVelocityToAim:
            return [&character](engine::Node* object, const SkillDatas& record, int level) {
                SetFirstRadius<engine::SphereCollider>(object, Entry(record.colliderSize, level));
                // Needs the spawned position, which already includes the sideways shift of the
                // hand. The object is then turned to face its flight, because it was spawned with
                // the character's rotation.
                engine::Vec3 direction = AimFrom(character, object->Position());
                object->SetRotation(engine::math::LookRotation(direction, WORLD_UP));
                AddVelocity(object, direction, Entry(record.shootingSpeed, level));
            };
        case Launch::CapsuleRadiusThenVelocity:
            return [&self](engine::Node* object, const SkillDatas& record, int level) {
                SetFirstRadius<engine::CapsuleCollider>(object, Entry(record.colliderSize, level));
                AddVelocity(object, self.Forward(), Entry(record.shootingSpeed, level));
            };
        case Launch::RideWithCharacter:
            return [&self](engine::Node* object, const SkillDatas&, int) {
                // The tilt is applied while the rain still has its spawn rotation under the trash;
                // from the next line on it moves and turns with the character.
                object->Rotate({KUNAI_TILT, 0.0f, 0.0f});
                object->SetParent(&self);
            };
        case Launch::ShurikenFan:
            return [&character, &self, data, args](engine::Node*, const SkillDatas&, int level) {
                engine::Quat facing = self.Rotation();
                engine::Vec3 offset = Offset(data, self) + args.extraOffset;
                // Two extras per level on top of the first object: level 2 runs k from 1 to 4,
                // giving -10, +10, -20 and +20 degrees, five shurikens in all. They are spawned
                // with an empty launch; passing this action on would make each of them start a fan
                // of its own.
                for (int k = 1; k <= 2 * level; ++k)
                    character.ShootProjectile(data.skill, offset, FanTurn(k, facing), 0.0f, {});
            };
        case Launch::BumperRow:
            return [&character, &self, data, args](engine::Node*, const SkillDatas&, int level) {
                // One extra bumper per level: level 1 adds one four units to the right, level 2
                // another four units to the left. The copied extra offset keeps them level with
                // the first one, at the distance given to ShootBumper.
                for (int i = 0; i < level; ++i) {
                    float side = i % 2 == 0 ? BUMPER_SPACING : -BUMPER_SPACING;
                    engine::Vec3 offset = Offset(data, self) + args.extraOffset + self.Right() * side;
                    character.ShootProjectile(data.skill, offset, self.Rotation(), 0.0f, {});
                }
            };
        case Launch::BubbleFan:
            return [&character, &self, data](engine::Node* object, const SkillDatas& record, int level) {
                // This object is the middle bubble. Level 2 adds two more at -10 and +10 degrees,
                // each pushed by PushBubble alone so that the fan doesn't repeat itself.
                PushBubble(object, record, level);
                engine::Quat facing = self.Rotation();
                for (int k = 1; k <= level; ++k)
                    character.ShootProjectile(data.skill, Offset(data, self), FanTurn(k, facing), data.fade,
                                              &PushBubble);
            };
        case Launch::OnAimedSurface:
            return [args](engine::Node* object, const SkillDatas&, int) {
                if (!args.aim) return;
                object->SetPosition(args.aim->point);
                // Turns the object's up onto the surface normal, so the hole lies against whatever
                // was hit, be it a slope or an upright side.
                object->SetRotation(engine::math::FromToRotation(WORLD_UP, args.aim->normal));
            };
    }
    return {};
}

// Shared by the Shoot methods and the two Invoke ones. The offset it passes is in world axes and
// relative to shootingPos, since ShootProjectile adds that origin itself.
engine::Node* ThrowPower(Character& character, const Throw& data, const ThrowArgs& args = {}) {
    engine::Node& self = *character.GetNode();
    return character.ShootProjectile(data.skill, Offset(data, self) + args.extraOffset,
                                     SpawnRotation(data, self, args.angleY), data.fade,
                                     LaunchFor(character, data, args));
}

}  // namespace

engine::Node* Character::ShootProjectile(const std::string& projectileName, const engine::Vec3& position,
                                         const engine::Quat& rotation, float fadeDuration,
                                         const LaunchAction& launch) {
    UpgradesManager* upgrades = upgradesManager();
    DataManager* data = dataManager();
    if (!upgrades || !data) return nullptr;
    const SkillDatas& record = upgrades->GetDatas(projectileName);
    const int level = data->GetSkillLevel(projectileName);
    // Levels index the record's lists directly, starting from 0. An uncovered or negative level
    // returns below, so the later casts of level to size_t can't wrap.
    const bool covered = level >= 0 && static_cast<size_t>(level) < record.fxPrefab.size();
    engine::Node* original = covered ? record.fxPrefab[static_cast<size_t>(level)].Get() : nullptr;
    if (!original) {
        engine::Log::Error("Character: \"" + projectileName + "\" has no skill object for level " +
                           std::to_string(level));
        return nullptr;
    }
    // The offset is added as it stands, not turned by the hand's rotation; callers have already
    // built it from the character's directions.
    engine::Node* origin = shootingPos.Get() ? shootingPos.Get() : GetNode();
    engine::Node* object = engine::Instantiate(*original, origin->Position() + position, rotation, level::Trash());
    // Runs before the timer is set, and may call ShootProjectile again for a fan or a row. Each of
    // those objects schedules its own end of life, so they end independently of this one.
    if (launch) launch(object, record, level);
    // A level without a life entry gets no timer: the object stays until something else destroys
    // it.
    if (static_cast<size_t>(level) < record.lifeDuration.size()) {
        // With a threshold of 2, levels 0 and 1 fade out while level 2 and up explode. An
        // exploding level without an explosion prefab still removes the object at once, just
        // without a blast.
        const bool explodes = level >= record.explodeInTheEndAtLevel;
        engine::Ref<engine::Node> explosion;
        if (explodes && static_cast<size_t>(level) < record.explosionPrefab.size())
            explosion = record.explosionPrefab[static_cast<size_t>(level)];
        // A Ref, because the object may be destroyed before its life runs out; the callback then
        // finds nothing and stops.
        engine::Ref<engine::Node> target = object;
        // The timer is the character's: a rebuilt character leaves its objects to the level's trash.
        InvokeCallback(record.lifeDuration[static_cast<size_t>(level)], [this, target, explodes, explosion,
                                                                         fadeDuration] {
            engine::Node* live = target.Get();
            if (!live) return;
            FadeParticles(live);
            if (!explodes) {
                // The delay leaves time for the particles that FadeParticles has just stopped from
                // looping: 0.8 s for the fire ball.
                engine::Destroy(live, fadeDuration);
                return;
            }
            if (const engine::Node* blast = explosion.Get())
                engine::Instantiate(*blast, live->Position(), engine::math::kIdentity, level::Trash());
            // No delay here: the blast was placed at the object's position and takes over from it.
            engine::Destroy(live);
        });
    }
    return object;
}

void Character::FadeParticles(engine::Node* parent) {
    if (!parent) return;
    for (engine::ParticleSystem* system : parent->GetComponentsInChildren<engine::ParticleSystem>(true))
        system->looping = false;
    // A kinematic body no longer answers to forces, so the object hangs where it is while its
    // particles run out.
    if (engine::Rigidbody* body = parent->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    if (engine::Collider* collider = parent->GetComponentInChildren<engine::Collider>())
        collider->SetEnabled(false);
}

void Character::ShootFireBall() {
    ThrowPower(*this, FIRE_BALL);
}

void Character::ShootTornado() {
    ThrowPower(*this, TORNADO);
}

// The index from the animation counts in steps of 0.8 along the character's right: 0 leaves at the
// hand, 1 is 0.8 to the right and -1 is 0.8 to the left. The launch then bends each shot toward
// the shared target.
void Character::ShootPistolBall(int index) {
    ThrowPower(*this, PISTOL_BALL,
               ShiftedBy(GetNode()->Right() * (PISTOL_SPACING * static_cast<float>(index))));
}

void Character::ShootLaserBall() {
    // Tested before the throw, so the lower levels neither spawn a ball nor log an error when
    // their record has none.
    if (!dataManager() || dataManager()->GetSkillLevel(LASER_BALL.skill) < LASER_BALL_LEVEL) return;
    ThrowPower(*this, LASER_BALL);
}

void Character::ShootBallRaiton() {
    ThrowPower(*this, BALL_RAITON);
}

void Character::ShootKatanaSlash(float angleY) {
    ThrowPower(*this, KATANA_SLASH, TurnedTo(angleY));
}

void Character::ShootBumper(float offset) {
    // The distance goes in as an extra offset, so the whole row moves forward together and not
    // just the middle bumper.
    ThrowPower(*this, BUMPER, ShiftedBy(GetNode()->Forward() * offset));
}

void Character::ShootBubble() {
    ThrowPower(*this, BUBBLE);
}

void Character::ShootKunai() {
    ThrowPower(*this, KUNAI);
}

void Character::InvokeShuriken() {
    ThrowPower(*this, SHURIKEN);
}

void Character::InvokeExplosionBall() {
    ThrowPower(*this, EXPLOSION_BALL);
}

void Character::AimBlackHole() {
    // Only shows a marker; the point isn't kept. ShootBlackHole casts its own ray, so the hole
    // lands where the view points at the moment of the throw, which may differ from the marker.
    std::optional<engine::RaycastHit> aim = AimAtViewCentre();
    if (!aim) return;
    const engine::Node* marker =
        resourcesManager() ? resourcesManager()->GetPrefab("BlackHolePlaceHolder") : nullptr;
    if (!marker) return;
    engine::Destroy(engine::Instantiate(*marker, aim->point, engine::math::kIdentity, level::Trash()), MARKER_LIFE);
}

void Character::ShootBlackHole() {
    // The hit is taken before spawning, because the launch needs its point and normal, and without
    // one the hole would stay at the hand.
    std::optional<engine::RaycastHit> aim = AimAtViewCentre();
    if (!aim) return;  // aimed at nothing: nothing is thrown
    ThrowPower(*this, BLACK_HOLE, AimedAt(*aim));
}

}  // namespace kuji
