#pragma once
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/tween/TweenDriver.h"

namespace engine::tween {

// Shakes and punches: offsets from the start value through a row of key offsets, evenly spaced in
// time, that begins and ends at zero, so the value always comes back to where it started.
class OffsetPathDriver : public TweenDriver {
public:
    using Getter = std::function<Vec3()>;
    using Setter = std::function<void(const Vec3&)>;

    struct Shake {
        Vec3 strength;     // largest offset on each axis; a zero axis does not move
        int segments;      // key offsets over the duration
        float randomness;  // degrees by which each swing may leave the line of the last one (0..180)
        bool fadeOut;      // swings shrink to nothing by the end
    };
    struct Punch {
        Vec3 punch;        // the first, largest offset
        int segments;
        float elasticity;  // 0..1: how far each swing back goes past the start value
    };

    // The key offsets of a shake are drawn from engine::Random when the tween starts.
    OffsetPathDriver(Getter getter, Setter setter, const Shake& shake);
    OffsetPathDriver(Getter getter, Setter setter, const Punch& punch);

    void Start(bool relative, bool from) override;
    void Apply(float progress) override;

    const std::vector<Vec3>& Keys() const { return keys_; }

private:
    void BuildShakeKeys();
    void BuildPunchKeys();

    Getter getter_;
    Setter setter_;
    bool isShake_;
    Shake shake_{};
    Punch punch_{};
    Vec3 start_{0.0f};
    std::vector<Vec3> keys_;
};

}  // namespace engine::tween
