#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// A power object with one inactive effect per skill level: it shows the one of the stored
// level, once, when the object is made.
class LeveledEffectsUpgrade : public VDBehaviour {
public:
    engine::Ref<engine::Node> fxUp1;
    engine::Ref<engine::Node> fxUp2;
    engine::Ref<engine::Node> fxUp3;

    void Awake() override;

protected:
    virtual const char* SkillKey() const = 0;
};

}  // namespace kuji
