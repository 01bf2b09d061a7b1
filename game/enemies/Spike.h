#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A spike trap: its spikes (every capsule collider below it) shoot up out of the floor when a
// level event calls Activate, stay up for a second and sink back.
class Spike : public VDBehaviour {
public:
    static constexpr float RAISED_HEIGHT = -1.25f;  // local heights of a spike
    static constexpr float LOWERED_HEIGHT = -2.0f;
    static constexpr float RISE_DURATION = 0.25f;
    static constexpr float HOLD_DURATION = 1.0f;
    static constexpr float SINK_DURATION = 1.0f;

    std::vector<engine::Ref<engine::Node>> _spikes;

    void Awake() override;
    void Activate();

private:
    bool Holds(const engine::Node* spike) const;  // a node with two capsules is one spike
};

}  // namespace kuji
