#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
}  // namespace engine

namespace kuji {

class DestructibleObjet;

// A civilian guarded by enemies. The player's powers must spare it: a hit (its breakable prop
// breaking) or a mutation loses the level. It may run to a safe spot once its guards move, calls
// for help now and then, and thanks the ninja once every guard is gone.
class Hostage : public VDBehaviour {
public:
    static constexpr const char* THANKS_KEY = "Thanks!";
    static constexpr const char* HELP_EFFECT = "HostageHelp";
    static constexpr const char* MUTATION_TAG = "Mutation";
    static constexpr float ARRIVED_DISTANCE = 1.0f;
    static constexpr float TURN_DURATION = 0.5f;
    static constexpr float HELP_PITCH_MIN = 0.8f, HELP_PITCH_MAX = 1.2f;
    static constexpr float HELP_MAX_DISTANCE = 30.0f;
    static constexpr float HELP_AGAIN_MIN = 4.0f, HELP_AGAIN_MAX = 7.0f;

    engine::Ref<engine::Node> runSpot;  // optional: where it runs once its guards start
    engine::Ref<engine::Node> Bubble;   // the speech bubble with its text
    std::vector<engine::Ref<engine::Node>> enemies;  // its guards; the first one starts the run
    engine::Ref<engine::Node> Mutation;              // the form a mutation power leaves

    bool isRunning() const { return _isRunning; }
    bool isFreed() const { return _freed; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // Started by the hostage's animation; calls itself again every 4 to 7 s.
    void AskForHelp();
    void Lose();

private:
    void LookAtNinja();
    bool GuardsStarted() const;
    bool GuardsGone() const;
    void StartRunning();
    void Run();
    void ShowThanks();

    engine::Ref<DestructibleObjet> _destructibleObjet;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::NavMeshAgent> _navMeshAgent;
    bool _isRunning = false;
    bool _freed = false;
};

}  // namespace kuji
