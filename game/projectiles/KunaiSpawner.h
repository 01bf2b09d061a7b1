#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A short rain of knives thrown from random points around the spawner.
class KunaiSpawner : public VDBehaviour {
public:
    static constexpr float KUNAI_LIFE = 3.0f;  // seconds a thrown knife stays

    engine::Ref<engine::Node> pfKunai;
    float radiusSpawn = 3.0f;
    float spawnDuration = 3.0f;
    float spawnInterval = 0.1f;
    float forceThrow = 50.0f;

    void Start() override;
    void SpawnKunai();

private:
    engine::Vec3 RandomSpawnPoint() const;
};

}  // namespace kuji
