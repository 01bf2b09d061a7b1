#pragma once
#include "game/framework/VDBehaviour.h"

namespace engine {
class Collider;
}

namespace kuji {

// A monkey's blowgun dart: it stings the first thing it meets (its SkillInfos does the harm to an
// enemy) and is gone; one that meets nothing is cleared after `lifetime`.
class MonkeyDart : public VDBehaviour {
public:
    float lifetime = 3.0f;
    bool _spent = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace kuji
