/*
 * Start throws one knife, repeats the throw at a fixed interval and cancels the repetition after
 * spawnDuration. Each throw copies the prefab at a random point, drives it along the spawner's
 * forward direction and schedules its removal. The defaults give roughly 30 knives in 3 seconds.
 */
#include "game/projectiles/KunaiSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"

namespace kuji {

void KunaiSpawner::Start() {
    // The first knife goes at once, the next ones every interval.
    SpawnKunai();
    // The initial delay equals the interval because the call above covers time zero. The name must
    // match the Operation registered below.
    InvokeRepeating("SpawnKunai", spawnInterval, spawnInterval);
    InvokeCallback(spawnDuration, [this] { CancelInvoke(); });
}

engine::Vec3 KunaiSpawner::RandomSpawnPoint() const {
    const engine::Node& self = *GetNode();
    // Each axis is drawn separately, so the points fill a cube turned with the node: with a radius
    // of 3 a corner lies about 5.2 units away.
    auto offset = [this] { return engine::Random::Range(-radiusSpawn, radiusSpawn); };
    float forward = offset();
    float right = offset();
    float up = offset();
    return self.Position() + self.Forward() * forward + self.Right() * right + self.Up() * up;
}

void KunaiSpawner::SpawnKunai() {
    if (SoundCharacter* cues = level::Cues()) cues->PlayKunaiRain();
    const engine::Node* original = pfKunai.Get();
    if (!original) return;
    engine::Node* bin = level::Trash();
    engine::Node* kunai = engine::Instantiate(*original, RandomSpawnPoint(), GetNode()->Rotation(), bin);
    // VelocityChange ignores mass, so forceThrow is the speed added, 50 units per second by
    // default.
    if (engine::Rigidbody* body = kunai->GetComponent<engine::Rigidbody>())
        body->AddForce(kunai->Forward() * forceThrow, engine::ForceMode::VelocityChange);
    engine::Destroy(kunai, KUNAI_LIFE);
}

KUJI_REGISTER_COMPONENT(KunaiSpawner) {
    type.Base<VDBehaviour>()
        .Field("pfKunai", &KunaiSpawner::pfKunai)
        .Field("radiusSpawn", &KunaiSpawner::radiusSpawn)
        .Field("spawnDuration", &KunaiSpawner::spawnDuration)
        .Field("spawnInterval", &KunaiSpawner::spawnInterval)
        .Field("forceThrow", &KunaiSpawner::forceThrow)
        .Operation("SpawnKunai", &KunaiSpawner::SpawnKunai);
}

}  // namespace kuji
