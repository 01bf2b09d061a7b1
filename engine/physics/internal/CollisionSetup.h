#pragma once
// How the engine sets up Bullet's collision configuration. Shared with the benchmark that measures
// the engine against bare Bullet, so that both run the same world.
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

namespace engine::collision_setup {

// Bullet fills pools of 4096 contact manifolds and 4096 pair algorithms up front, about 4.4 MB
// written at once. A level keeps a few hundred pairs in contact; past the pool Bullet allocates
// one at a time, so smaller pools only cost the rare crowded scene a few allocations.
inline constexpr int kManifoldPool = 1024;
inline constexpr int kAlgorithmPool = 1024;

inline btDefaultCollisionConstructionInfo ConstructionInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
    return info;
}

}  // namespace engine::collision_setup
