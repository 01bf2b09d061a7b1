#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Image;
}

namespace kuji {

// The ki gauge of the in-game screen. The ultimate it fills belongs to an experiment that is
// off in this build, so the gauge removes itself when it starts.
class KiBar : public VDBehaviour {
public:
    engine::Ref<engine::Image> iFill;

    float fillAmount() const;
    void Start() override;
};

}  // namespace kuji
