/*
 * Finds the nearest damageable component at or above its own node and keeps two fill bars in step
 * with its counts. Start remembers the counts and eases both bars to their first shares; Update
 * compares the counts with the remembered ones every frame and passes a change to UpdateBar, which
 * runs the tween.
 */
#include "game/enemies/HealthBar.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Image.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/IDamageable.h"

namespace kuji {

namespace {

// Returns the component rather than the interface because _target holds a component ref; Target
// casts it back on every use.
engine::Component* FindDamageable(const engine::Node* node) {
    for (; node; node = node->Parent())
        for (size_t i = 0; i < node->ComponentCount(); ++i)
            if (dynamic_cast<IDamageable*>(node->ComponentAt(i))) return node->ComponentAt(i);
    return nullptr;
}

}  // namespace

float HealthBar::Share(int value, int max) { return max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f; }

IDamageable* HealthBar::Target() const { return dynamic_cast<IDamageable*>(_target.Get()); }

// Read before the first frame rather than at creation, so that the boss has set its counts.
void HealthBar::Start() {
    _target = FindDamageable(GetNode());
    IDamageable* target = Target();
    if (!target) return;
    _armorHpsObserver = target->armorHps();
    _hpsObserver = target->hps();
    UpdateBar(iHp.Get(), Share(target->hps(), target->maxHps()));
    UpdateBar(iArmorHp.Get(), Share(target->armorHps(), target->maxArmor()));
}

// One bar at most starts moving per frame; a boss loses one point per hit, so none is missed.
void HealthBar::Update() {
    IDamageable* target = Target();
    if (!target) return;
    const int armorHps = target->armorHps();
    const int hps = target->hps();
    // Armour goes first, and a negative count moves no bar. Both counts are remembered below,
    // whichever bar moved.
    if (armorHps >= 0 && armorHps != _armorHpsObserver)
        UpdateBar(iArmorHp.Get(), Share(armorHps, target->maxArmor()));
    else if (hps >= 0 && hps != _hpsObserver)
        UpdateBar(iHp.Get(), Share(hps, target->maxHps()));
    _armorHpsObserver = armorHps;
    _hpsObserver = hps;
}

void HealthBar::UpdateBar(engine::Image* bar, float fillValue) {
    if (!bar) return;
    // Two tweens on one bar would both write its fill. The new one starts from the fill shown now:
    // with a maximum of 4, a drop from 3 to 2 halfway through the previous easing heads straight
    // for 0.5.
    engine::tween::Kill(bar);
    engine::tween::To(
        bar, [bar] { return bar->FillAmount(); }, [bar](float value) { bar->SetFillAmount(value); }, fillValue,
        FILL_DURATION);
}

KUJI_REGISTER_COMPONENT(HealthBar) {
    type.Base<VDBehaviour>().Field("iArmorHp", &HealthBar::iArmorHp).Field("iHp", &HealthBar::iHp);
}

}  // namespace kuji
