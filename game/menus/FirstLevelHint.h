#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class UiRect;
}

namespace kuji {

// The first level's lesson on the in-game screen: a hand drags across the screen ("drag to
// aim") until the player has turned the ninja with a drag, then taps the signs A, B and C in turn
// until a code casts a power. Every new attempt at the level starts the lesson again.
class FirstLevelHint : public VDBehaviour {
public:
    enum class Phase { Drag, Taps, Done };

    engine::Ref<engine::Node> shown;       // everything the lesson draws; hidden when it is over
    engine::Ref<engine::UiRect> hand;      // the hand, anchored to the lower-left corner of `shown`
    engine::Ref<engine::Node> dragLabel;
    engine::Ref<engine::Node> tapLabel;
    int level = 1;                          // the stored level that teaches
    engine::Vec2 dragFrom{0.3f, 0.5f};      // fractions of the screen
    engine::Vec2 dragTo{0.7f, 0.5f};
    float dragPeriod = 1.6f;                // seconds for one sweep there and back
    float tapPeriod = 0.55f;                // seconds per sign tapped, then one more lifted
    float tapDip = 0.15f;                   // seconds the hand is pressed down on a sign

    void Update() override;

    Phase CurrentPhase() const { return _phase; }

private:
    void Restart();
    void Advance();
    void Show(bool visible);
    void AnimateDrag();
    void AnimateTaps();
    // Places the hand's fingertip over a screen point (pixels).
    void PointAt(const engine::Vec2& screen, float pressed);
    engine::Node* SignButton(char letter) const;

    Phase _phase = Phase::Done;
    bool _playing = false;
    int _dragsAtStart = 0;
    int _castsAtStart = 0;
    float _time = 0.0f;
};

}  // namespace kuji
