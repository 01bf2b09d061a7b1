#include "engine/tween/JumpDriver.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {

JumpDriver::JumpDriver(Getter getter, Setter setter, const Vec3& end, float height, int jumps, const Vec3& up)
    : getter_(std::move(getter)),
      setter_(std::move(setter)),
      given_(end),
      height_(height),
      jumps_(std::max(1, jumps)),
      up_(up) {}

void JumpDriver::Start(bool relative, bool from) {
    const Vec3 current = getter_();
    const Vec3 other = relative ? current + given_ : given_;
    start_ = from ? other : current;
    end_ = from ? current : other;
}

void JumpDriver::Apply(float progress) {
    // Overshooting curves move along the line but keep the arcs within the jump.
    const float within = progress >= 0.0f && progress <= 1.0f ? progress : progress - std::floor(progress);
    const float phase = within * static_cast<float>(jumps_);
    const float u = phase - std::floor(phase);
    const float arc = 4.0f * u * (1.0f - u);  // 0 at take-off and landing, 1 at the top
    setter_(start_ + (end_ - start_) * progress + up_ * (height_ * arc));
}

}  // namespace engine::tween
