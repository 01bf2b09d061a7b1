#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Collider;
class NavMeshAgent;
}  // namespace engine

namespace kuji {

// A summoned insect: it drops, runs over the navigation mesh to an enemy of the running stage,
// feeds on it once fracture pieces reach it, and shrinks away after its life span.
class Bug : public VDBehaviour {
public:
    static constexpr float LANDING_TIME = 1.0f;  // it falls before it walks
    static constexpr float CLOSE_ENOUGH = 1.0f;  // from here on it keeps its enemy
    static constexpr float SHRINK_TIME = 2.0f;
    static constexpr float BITE_JITTER = 0.25f;
    static constexpr float BITE_MOVE = 1.0f;

    bool randomTarget = false;  // chase random enemies instead of the nearest

    engine::Ref<engine::NavMeshAgent> _navMeshAgent;
    engine::Ref<engine::Node> _target;
    engine::Ref<engine::Node> _myNavHit;
    bool _navMeshSet = false;
    float _timer = 0.0f;
    float _timerBase = 0.25f;  // the feeding threshold
    float _timeLife = 7.0f;
    bool _eatingModeStart = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnDestroyNotQuitting() override;

    void SetNavMesh();
    void EatingMode();
    void MoveToEat();
    void Endlife();

private:
    void ChooseTarget();
    bool AgentReady() const;

    bool _ending = false;
};

}  // namespace kuji
