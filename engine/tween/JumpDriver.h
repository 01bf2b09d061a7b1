#pragma once
#include <functional>

#include "engine/math/Math.h"
#include "engine/tween/TweenDriver.h"

namespace engine::tween {

// Moves a position to an end point along `jumps` arcs that rise `height` above the straight
// line (along `up`). The ease drives the whole jump, arcs included.
class JumpDriver : public TweenDriver {
public:
    using Getter = std::function<Vec3()>;
    using Setter = std::function<void(const Vec3&)>;
    JumpDriver(Getter getter, Setter setter, const Vec3& end, float height, int jumps, const Vec3& up);

    void Start(bool relative, bool from) override;
    void Apply(float progress) override;

private:
    Getter getter_;
    Setter setter_;
    Vec3 given_;
    float height_;
    int jumps_;
    Vec3 up_;
    Vec3 start_{0.0f};
    Vec3 end_{0.0f};
};

}  // namespace engine::tween
