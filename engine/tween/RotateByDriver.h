#pragma once
#include <functional>

#include "engine/math/Math.h"
#include "engine/tween/TweenDriver.h"

namespace engine::tween {

// Turns a rotation by Euler angles added to the rotation it has at the start, about its own axes
// or about the parent's (world) axes; a turn past 180 degrees keeps its way (no shortcut).
class RotateByDriver : public TweenDriver {
public:
    using Getter = std::function<Quat()>;
    using Setter = std::function<void(const Quat&)>;
    RotateByDriver(Getter getter, Setter setter, const Vec3& eulerBy, bool aboutOwnAxes);

    void Start(bool relative, bool from) override;
    void Apply(float progress) override;

private:
    Getter getter_;
    Setter setter_;
    Vec3 by_;
    bool aboutOwnAxes_;
    bool from_ = false;
    Quat start_{1, 0, 0, 0};
};

}  // namespace engine::tween
