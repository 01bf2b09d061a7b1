#pragma once
#include <vector>

#include "game/framework/VDBehaviour.h"

namespace engine {
class Collider;
class Rigidbody;
}

namespace kuji {

// Pulls what is around it: enemies are drawn to the centre at a speed equal to their distance,
// breakable props and crates are pushed toward it by a constant force. When the hole closes the
// enemies it was pulling stop dead.
class BlackHole : public VDBehaviour {
public:
    static constexpr int MAX_ENTITY_PULL = 100;
    static constexpr const char* IGNORED_LAYER = "Decors";

    float radiusPull = 20.0f;
    float pullForceOnDestructibles = 10.0f;
    std::vector<engine::Collider*> _cBuffer;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroyNotQuitting() override;

private:
    void Pull(engine::Collider& collider) const;
    void PullEnemy(engine::Rigidbody& body) const;
    void PushProp(engine::Rigidbody& body) const;
};

}  // namespace kuji
