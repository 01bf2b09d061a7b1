#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
class Image;
template <class R>
class RecordBuilder;
}  // namespace engine

namespace kuji {

class Character;

// The reward chest shown every few levels after a win: a row of scrolls, the first opened for
// free and the others for rewarded advertisements, and a button that leaves for home.
class MenuChest : public AMenu {
public:
    // One scroll: the tap target and the unrolling widget's node (the widget arrives with the
    // chest work; until then the scroll is only drawn).
    struct Scroll {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Node> ui;

        static void Describe(engine::RecordBuilder<Scroll>& b);
    };

    static constexpr int kBonusCount = 11;  // one flag per bonus value, None to Chains

    // Chest cadence in levels: 5 until the screen's component is created, then 3.
    static int LVL_RATE;

    engine::Ref<engine::Node> _background;  // template copied into trash behind the scrolls
    std::vector<Scroll> scrolls;
    engine::Ref<engine::Image> iPreview;
    engine::Ref<engine::Button> bNext;
    std::string sCoin;  // picture id of coin prizes
    int click = 0;      // scrolls opened in this visit
    std::array<bool, kBonusCount> _bonusList{};
    engine::Ref<Character> _skin;

    void Awake() override;
    void Start() override;
    void Display() override;

private:
    void OnNext();
};

}  // namespace kuji
