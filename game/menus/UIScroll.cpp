/*
 * Animates one scroll through tweens on four targets: its node, the lower roller, the paper and
 * the prize image. Reset puts every part back to the rolled-up state and starts the endless bob;
 * Unlock drops the bob and plays one timed sequence from there. Both begin with ClearTweens, so
 * that two animations never pull on the same part.
 */
#include "game/menus/UIScroll.h"

#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kuji {

namespace tw = engine::tween;

void UIScroll::Awake() {
    VDBehaviour::Awake();
    // Taken before any bob has moved the node; Reset returns here, so it has to run after Awake.
    _basePos = GetNode()->LocalPosition();
    if (iGift) iGift->SetFillAmount(0.0f);
}

void UIScroll::OnDestroy() {
    // The fill tween in Unlock writes through a plain image pointer, so tweens are stopped before
    // the base teardown.
    ClearTweens();
    VDBehaviour::OnDestroy();
}

// Each animated part is a tween target of its own, so each is killed by itself. The fill tween is
// keyed to the image component, not to its node.
void UIScroll::ClearTweens() {
    tw::Kill(GetNode());
    if (_bottom) tw::Kill(_bottom.Get());
    if (_paper) tw::Kill(_paper.Get());
    if (iGift) tw::Kill(iGift.Get());
}

void UIScroll::Reset() {
    ClearTweens();
    if (iGift) iGift->SetFillAmount(0.0f);
    _isUnlocked = false;
    engine::Node* scroll = GetNode();
    scroll->SetLocalPosition(_basePos);
    scroll->SetLocalEulerAngles(REST_ANGLES);
    if (engine::Node* paper = _paper.Get()) {
        engine::Vec3 scale = paper->LocalScale();
        // Only Z carries the unrolled length; X and Y keep the scale the scene gave them.
        paper->SetLocalScale({scale.x, scale.y, ROLLED_LENGTH});
    }
    if (engine::Node* bottom = _bottom.Get()) bottom->SetLocalPosition({0.0f, ROLLED_BOTTOM_Y, 0.0f});
    if (iGift) iGift->GetNode()->SetLocalScale(engine::Vec3{1.0f});
    // Each scroll starts its bob after its own pause, so the row never moves in step.
    tw::LocalMoveY(scroll, BOB_HEIGHT, 1.0f)
        .SetEase(tw::Ease::Linear)
        .SetLoops(-1, tw::LoopType::Yoyo)
        .SetDelay(engine::Random::Range(0.0f, 3.0f));
}

// Timeline: the move takes 0.75 s, and the turn ends with it (0.25 delay + 0.5). Unrolling takes 1
// s, so onUnlock comes at 1.75, and the fly-away adds 1 s of pause and 0.5 s of motion, so onEnd
// comes at 3.25. UNLOCK_TIME and END_TIME repeat these sums and must change with them.
void UIScroll::Unlock(std::function<void()> onUnlock, std::function<void()> onEnd) {
    ClearTweens();
    engine::Node* scroll = GetNode();
    engine::Ref<UIScroll> self(this);
    tw::Sequence opening = tw::CreateSequence();
    opening.Append(tw::LocalMove(scroll, FRONT_POSITION, 0.75f).SetEase(tw::Ease::Linear));
    opening.Join(tw::LocalRotate(scroll, {0.0f, 0.0f, 0.0f}, 0.5f, tw::RotateMode::Fast)
                     .SetEase(tw::Ease::Linear)
                     .SetDelay(0.25f));
    // Without a paper, an empty second takes its place so that the later steps keep their times.
    if (engine::Node* paper = _paper.Get())
        opening.Append(tw::ScaleZ(paper, UNROLLED_LENGTH, 1.0f).SetEase(tw::Ease::Linear));
    else
        opening.AppendInterval(1.0f);
    if (engine::Node* bottom = _bottom.Get())
        opening.Join(tw::LocalMoveY(bottom, UNROLLED_BOTTOM_Y, 1.0f).SetEase(tw::Ease::Linear));
    if (engine::Image* gift = iGift.Get())
        opening.Join(tw::To(
                         gift, [gift] { return gift->FillAmount(); },
                         [gift](const float& amount) { gift->SetFillAmount(amount); }, 1.0f, 1.0f)
                         .SetEase(tw::Ease::Linear));
    opening.AppendCallback([self, onUnlock = std::move(onUnlock)] {
        // The flag is set before onUnlock runs, so the callback already sees isUnlocked() as true.
        if (UIScroll* widget = self.Get()) widget->_isUnlocked = true;
        if (onUnlock) onUnlock();
    });
    opening.Append(tw::LocalMoveY(scroll, FLY_AWAY_Y, 0.5f).SetDelay(1.0f));
    opening.OnComplete([onEnd = std::move(onEnd)] {
        if (onEnd) onEnd();
    });
}

KUJI_REGISTER_COMPONENT(UIScroll) {
    type.Base<VDBehaviour>()
        .Field("bUnlock", &UIScroll::bUnlock)
        .Field("_bottom", &UIScroll::_bottom)
        .Field("_paper", &UIScroll::_paper)
        .Field("iGift", &UIScroll::iGift)
        .Field("tGift", &UIScroll::tGift)
        .Operation("Reset", &UIScroll::Reset);
}

}  // namespace kuji
