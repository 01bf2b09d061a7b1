#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Rigidbody;
}

namespace kuji {

// A lobbed bomb: at its first hit it stops, shows its blast, strikes the enemy it touched and
// grows its blast collider over what is around before it goes.
class ExplosionBall : public VDBehaviour {
public:
    static constexpr float FORCE_FORWARD = 800.0f;
    static constexpr float FORCE_UP = 50.0f;
    static constexpr float BLAST_SCALE = 7.0f;
    static constexpr float BLAST_GROWTH = 0.1f;  // seconds
    static constexpr float BLAST_LINGER = 1.0f;  // seconds after the growth

    engine::Ref<engine::Node> fx;
    engine::Ref<engine::Node> model;
    engine::Ref<engine::Node> Collider;  // the blast collider's transform
    engine::Ref<engine::Rigidbody> rb;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void Destroy();

private:
    void ShowBlast();
    void GrowBlastCollider();
};

}  // namespace kuji
