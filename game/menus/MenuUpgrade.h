#pragma once
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
class PanGesture;
}  // namespace engine

namespace kuji {

class CoinDisplay;
class UISkillUpgrade;

// The skill upgrade screen: one row per skill under `content`, rebuilt on every visit, bought
// level by level with coins or a rewarded advertisement, and a close button back home. A list
// taller than its area follows the player's vertical drags.
class MenuUpgrade : public AMenu {
public:
    static constexpr int EARLY_ROWS = 6;       // rows listed up to level EARLY_LEVEL_MAX
    static constexpr int EARLY_LEVEL_MAX = 6;
    static constexpr float DRAG_THRESHOLD = 16.0f;  // pixels before a press becomes a drag

    engine::Ref<engine::Button> bBack;
    engine::Ref<CoinDisplay> coinDisplay;
    engine::Ref<engine::Node> content;  // the list the skill rows go into
    engine::Ref<engine::Button> bCodes;  // opens the codes screen over this one

    void Display() override;
    void Reset();
    void ClearContent();

    std::vector<UISkillUpgrade*> Rows() const;
    // How far the list is dragged up, in reference units, and how far it can go.
    float ScrollOffset() const { return _scroll; }
    float MaxScroll() const;
    void ScrollBy(float units);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnBack();
    void OnDrag(const engine::PanGesture& gesture);
    void ApplyScroll();

    std::shared_ptr<engine::PanGesture> _drag;
    float _scroll = 0.0f;
    float _contentBaseY = 0.0f;
};

}  // namespace kuji
