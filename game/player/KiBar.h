#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Image;
}

namespace kuji {

// The ki gauge of the in-game screen: orbs of fallen enemies fill it; full, it shows the button
// that starts the ultimate. It belongs to the ultimate experiment: without it the gauge removes
// itself when it starts.
class KiBar : public VDBehaviour {
public:
    static constexpr float POINTS_PER_ORB = 1.0f / 2.5f;  // GainKi(n) adds n / 2.5 points
    static constexpr float FILL_DURATION = 1.0f;
    static constexpr float PULSE_SCALE = 1.2f;
    static constexpr float PULSE_DURATION = 0.2f;

    engine::Ref<engine::Image> Bar;       // the fill; its fill amount shows the gauge
    engine::Ref<engine::Image> bKiPower;  // the ultimate button's image; its object is the button
    engine::Ref<engine::Image> ifillBar;  // the fill's frame picture
    engine::Ref<engine::Image> iStroke;   // the outline picture
    std::vector<std::string> sFillBar;    // frame pictures: 0 normal, 1 full
    std::vector<std::string> sStroke;     // outline pictures: 0 normal, 1 full
    float fillAmount = 0.0f;
    float nbKiMax = 10.0f;

    void Start() override;

    void GainKi(float nbKi);
    void UltimateReady();
    void isActivateSuper();
    void ResetPoint();

    bool canActive() const { return _canActive; }
    float points() const { return _nbKiPrivate; }

private:
    void AnnounceFull();
    void ShowButton(bool on);
    void SetPictures(size_t entry);

    bool _canActive = false;
    float _nbKiPrivate = 0.0f;
};

}  // namespace kuji
