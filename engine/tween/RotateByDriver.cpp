#include "engine/tween/RotateByDriver.h"

namespace engine::tween {

RotateByDriver::RotateByDriver(Getter getter, Setter setter, const Vec3& eulerBy, bool aboutOwnAxes)
    : getter_(std::move(getter)), setter_(std::move(setter)), by_(eulerBy), aboutOwnAxes_(aboutOwnAxes) {}

void RotateByDriver::Start(bool, bool from) {
    from_ = from;
    start_ = getter_();
}

void RotateByDriver::Apply(float progress) {
    // From: starts turned by the angles and comes back to where it was.
    const Quat turn = math::Euler(by_ * (from_ ? 1.0f - progress : progress));
    setter_(glm::normalize(aboutOwnAxes_ ? start_ * turn : turn * start_));
}

}  // namespace engine::tween
