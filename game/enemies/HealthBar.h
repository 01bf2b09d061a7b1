#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Component;
class Image;
}  // namespace engine

namespace kuji {

class IDamageable;

// Two fill bars under a boss: armour points and hit points, each easing to its new share after
// a hit.
class HealthBar : public VDBehaviour {
public:
    static constexpr float FILL_DURATION = 0.5f;

    engine::Ref<engine::Image> iArmorHp;
    engine::Ref<engine::Image> iHp;

    void Start() override;
    void Update() override;
    // Eases `bar` to `fillValue`.
    void UpdateBar(engine::Image* bar, float fillValue);

    // The share of `value` in `max`; an empty bar when there is no maximum.
    static float Share(int value, int max);

private:
    IDamageable* Target() const;

    engine::Ref<engine::Component> _target;  // the component that is the IDamageable
    int _armorHpsObserver = 0;
    int _hpsObserver = 0;
};

}  // namespace kuji
