#pragma once
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace kuji {

// One rolled-up paper scroll of the reward chest. At rest it lies on its side and bobs; opened,
// it flies to the front, turns upright, unrolls while its prize fills in, and flies away.
class UIScroll : public VDBehaviour {
public:
    // Where an opened scroll comes to show its prize, in its parent's space.
    static inline const engine::Vec3 FRONT_POSITION{0.22f, 1.65f, -5.0f};
    static inline const engine::Vec3 REST_ANGLES{0.0f, 0.0f, 90.0f};
    static constexpr float ROLLED_LENGTH = 0.1f;    // paper's local Z scale, rolled up
    static constexpr float UNROLLED_LENGTH = 0.5f;  // and unrolled
    static constexpr float ROLLED_BOTTOM_Y = -0.5f;  // the lower roller under the rolled paper
    static constexpr float UNROLLED_BOTTOM_Y = -2.5f;
    static constexpr float BOB_HEIGHT = 0.25f;
    static constexpr float FLY_AWAY_Y = 10.0f;
    // Moments of the opening, from its start.
    static constexpr float UNLOCK_TIME = 1.75f;
    static constexpr float END_TIME = 3.25f;

    engine::Ref<engine::Button> bUnlock;  // kept for the scene; the chest taps through its own buttons
    engine::Ref<engine::Node> _bottom;    // the lower roller
    engine::Ref<engine::Node> _paper;     // its local Z scale is the unrolled length
    engine::Ref<engine::Image> iGift;     // the prize, filled in as the paper unrolls
    engine::Ref<engine::Text> tGift;      // the prize's text (set and shown by the chest)
    engine::Vec3 _basePos{0.0f};          // rest position, taken when the scroll is created

    bool isUnlocked() const { return _isUnlocked; }

    // Rolled up at its rest position, bobbing.
    void Reset();
    // Plays the opening: onUnlock once the paper is unrolled, onEnd once the scroll has flown away.
    void Unlock(std::function<void()> onUnlock, std::function<void()> onEnd);

    void Awake() override;
    void OnDestroy() override;

private:
    void ClearTweens();

    bool _isUnlocked = false;
};

}  // namespace kuji
