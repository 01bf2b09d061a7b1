/*
 * Each physics step collects the colliders within radiusPull into a buffer sized in Awake, then
 * moves the bodies found beside them: enemies by velocity or position, props by force. On
 * destruction the step's enemies still in range have their velocity zeroed, since the last one set
 * here would otherwise carry them on.
 */
#include "game/projectiles/BlackHole.h"

#include "engine/core/Layers.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/DestructibleObjet.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/TNT.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"

namespace kuji {

void BlackHole::Awake() {
    VDBehaviour::Awake();
    // The size doubles as the query's capacity, so it must be set before the first FixedUpdate,
    // and one step handles at most 100 colliders.
    _cBuffer.assign(MAX_ENTITY_PULL, nullptr);
}

void BlackHole::FixedUpdate() {
    uint32_t mask = engine::Layers::kAll & ~engine::Layers::GetMask(IGNORED_LAYER);
    int count = engine::Physics::OverlapSphere(GetNode()->Position(), radiusPull, _cBuffer.data(),
                                               static_cast<int>(_cBuffer.size()), mask);
    for (int i = 0; i < count; ++i)
        if (_cBuffer[i]) Pull(*_cBuffer[i]);
}

void BlackHole::Pull(engine::Collider& collider) const {
    // Body and component are looked up on the collider's own node, so a collider on a child
    // without a Rigidbody is passed over.
    engine::Node& owner = *collider.GetNode();
    engine::Rigidbody* body = owner.GetComponent<engine::Rigidbody>();
    if (!body) return;
    if (owner.GetComponent<Enemy>()) {
        PullEnemy(*body);
        return;
    }
    if (owner.GetComponent<DestructibleObjet>() || owner.GetComponent<TNT>()) PushProp(*body);
}

void BlackHole::PullEnemy(engine::Rigidbody& body) const {
    // The offset itself serves as the velocity: an enemy 10 units away moves at 10 units per
    // second, one 2 units away at 2, so it slows down as it nears the centre.
    engine::Vec3 velocity = GetNode()->Position() - body.Position();
    if (!body.IsKinematic()) {
        body.SetVelocity(velocity);
        return;
    }
    // A walking enemy's body is kinematic and ignores velocity: it is moved the same way instead.
    body.MovePosition(body.Position() + velocity * engine::Time::FixedDeltaTime());
}

void BlackHole::PushProp(engine::Rigidbody& body) const {
    // A tween still moving the prop would work against the force, so it is ended first.
    engine::tween::Kill(body.GetNode());
    engine::Vec3 toHole = engine::math::SafeNormalize(GetNode()->Position() - body.Position());
    body.AddForce(toHole * pullForceOnDestructibles);
}

void BlackHole::OnDestroyNotQuitting() {
    Map* map = game() ? game()->map.Get() : nullptr;
    if (!map) return;
    engine::Vec3 centre = GetNode()->Position();
    for (Enemy* enemy : map->GetAllEnemiesOnStep()) {
        if (engine::math::Distance(enemy->GetNode()->Position(), centre) > radiusPull) continue;
        if (engine::Rigidbody* body = enemy->GetNode()->GetComponent<engine::Rigidbody>())
            body->SetVelocity(engine::Vec3{0.0f});
    }
}

KUJI_REGISTER_COMPONENT(BlackHole) {
    type.Base<VDBehaviour>()
        .Field("radiusPull", &BlackHole::radiusPull)
        .Field("pullForceOnDestructibles", &BlackHole::pullForceOnDestructibles);
}

}  // namespace kuji
