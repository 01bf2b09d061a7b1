/*
 * Moves a value along straight lines between key offsets that are added to its start value. The
 * constructors limit the parameters, Start reads the current value and builds the keys, and Apply
 * interpolates between two neighbouring keys. Start must run before Apply, which relies on having
 * at least two keys. Shake keys are random and are drawn anew at each Start; punch keys follow
 * from the parameters alone.
 */
#include "engine/tween/OffsetPathDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Random.h"

namespace engine::tween {
namespace {

// Keeps a direction to the axes that shake, at unit length (falls back to the first such axis).
Vec3 Confine(const Vec3& direction, const Vec3& mask) {
    Vec3 confined = direction * mask;
    // The length is checked first because normalising a nearly zero vector would divide by almost
    // nothing.
    if (glm::dot(confined, confined) > 1e-8f) return glm::normalize(confined);
    for (int axis = 0; axis < 3; ++axis)
        if (mask[axis] != 0.0f) {
            Vec3 fallback{0.0f};
            fallback[axis] = 1.0f;
            return fallback;
        }
    return Vec3{0.0f};
}

// `direction` turned by a random angle of at most `maxDegrees` about a random perpendicular axis.
Vec3 Deviate(const Vec3& direction, float maxDegrees) {
    if (maxDegrees <= 0.0f) return direction;
    Vec3 axis = glm::cross(direction, Random::OnUnitSphere());
    // A random vector almost parallel to the direction gives no usable axis. Crossing with right,
    // or with up when the direction lies mostly along x, always does.
    if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(direction, std::fabs(direction.x) < 0.9f ? math::kRight : math::kUp);
    const float angle = Random::Range(-maxDegrees, maxDegrees);
    return math::AngleAxis(angle, glm::normalize(axis)) * direction;
}

}  // namespace

OffsetPathDriver::OffsetPathDriver(Getter getter, Setter setter, const Shake& shake)
    : getter_(std::move(getter)), setter_(std::move(setter)), isShake_(true), shake_(shake) {
    // With fewer than two segments there would be no key between the zero ends, and nothing would
    // move.
    shake_.segments = std::max(2, shake_.segments);
    shake_.randomness = std::clamp(shake_.randomness, 0.0f, 180.0f);
}

OffsetPathDriver::OffsetPathDriver(Getter getter, Setter setter, const Punch& punch)
    : getter_(std::move(getter)), setter_(std::move(setter)), isShake_(false), punch_(punch) {
    punch_.segments = std::max(2, punch_.segments);
    punch_.elasticity = std::clamp(punch_.elasticity, 0.0f, 1.0f);
}

void OffsetPathDriver::Start(bool, bool) {
    start_ = getter_();
    if (isShake_)
        BuildShakeKeys();
    else
        BuildPunchKeys();
}

void OffsetPathDriver::BuildShakeKeys() {
    const int n = shake_.segments;
    const Vec3 mask{shake_.strength.x != 0.0f ? 1.0f : 0.0f, shake_.strength.y != 0.0f ? 1.0f : 0.0f,
                    shake_.strength.z != 0.0f ? 1.0f : 0.0f};
    const Vec3 size = glm::abs(shake_.strength);
    // Keys 0 and n stay zero; the loop fills only those between.
    keys_.assign(static_cast<size_t>(n) + 1, Vec3{0.0f});
    Vec3 direction = Confine(Random::OnUnitSphere(), mask);
    for (int k = 1; k < n; ++k) {
        // With 4 segments the fading amplitudes are 0.75, 0.5 and 0.25.
        const float amplitude = shake_.fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(n) : 1.0f;
        keys_[k] = direction * size * amplitude;
        // Each swing goes back across the start, off the last line by up to the randomness.
        direction = Confine(Deviate(-direction, shake_.randomness), mask);
    }
}

void OffsetPathDriver::BuildPunchKeys() {
    const int n = punch_.segments;
    keys_.assign(static_cast<size_t>(n) + 1, Vec3{0.0f});
    for (int k = 1; k < n; ++k) {
        // Falls from 1 at the first key; n is at least 2, so the divisor is never 0. With 5
        // segments and elasticity 0.5 the factors are 1, -0.375, 0.5 and -0.125.
        const float amplitude = static_cast<float>(n - k) / static_cast<float>(n - 1);
        const float side = k % 2 == 1 ? 1.0f : -punch_.elasticity;
        keys_[k] = punch_.punch * (amplitude * side);
    }
}

void OffsetPathDriver::Apply(float progress) {
    // Incremental loops replay the path; overshooting curves stay within it.
    float within = progress >= 0.0f && progress <= 1.0f ? progress : progress - std::floor(progress);
    const float scaled = within * static_cast<float>(keys_.size() - 1);
    // At progress 1 the scaled value equals the last key's index; the min keeps k + 1 in range,
    // and u = 1 then lands on the final zero.
    const size_t k = std::min(static_cast<size_t>(scaled), keys_.size() - 2);
    const float u = scaled - static_cast<float>(k);
    setter_(start_ + keys_[k] + (keys_[k + 1] - keys_[k]) * u);
}

}  // namespace engine::tween
