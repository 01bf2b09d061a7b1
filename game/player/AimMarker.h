#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Shows a new player where a cast will go: a ring on the ground where the path of a thrown power
// meets an enemy (its red core lit) or, with none in the way, where it reaches the ground or its
// reach; a row of dots leads there from the hands. Only on the first levels, while playing.
class AimMarker : public VDBehaviour {
public:
    engine::Ref<engine::Node> marker;    // the ring, placed in world space
    engine::Ref<engine::Node> onTarget;  // lit while the path meets an enemy
    std::vector<engine::Ref<engine::Node>> dots;
    int lastLevel = 1;     // shown up to this stored level
    float reach = 20.0f;   // metres of path looked along
    float spawnAhead = 2.0f;   // where a thrown power starts, from the hands (as the fire ball)
    float spawnDrop = 1.0f;

    void LateUpdate() override;

    // Where the path from `origin` along `direction` ends: the first enemy within `reach`, else
    // the ground at `groundY`, else the reach. `aimed` tells whether an enemy stopped it.
    static engine::Vec3 PathEnd(const engine::Vec3& origin, const engine::Vec3& direction, float reach,
                                float groundY, bool& aimed);

private:
    bool ShouldShow() const;
    void SetShown(bool shown);
};

}  // namespace kuji
