/*
 * Implements interpolation, stepping and wrapping for floats, vectors, angles in degrees and
 * rotations. Angle functions build on NormalizeAngle, and the ones that step return the target
 * itself once it is in reach, so repeated calls settle instead of oscillating. Degenerate input
 * such as equal ends or near-zero vectors mostly takes an early return before a division.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero. Descending ranges work: a=10, b=0, value=4 gives 0.6.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    // Floor, unlike truncation, wraps negatives upward: t=-1 with length 3 gives 2. The clamp
    // catches rounding just outside the range.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    // One period is there and back: with length 3, t=4 stays 4 within 6 and folds to 2.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
    // The tolerance is relative for magnitudes above 1 and a fixed 1e-6 below.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

float NormalizeAngle(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;  // fmod of tiny negatives can round up to 360
    return r;
}

float NormalizeSignedAngle(float degrees) {
    float r = NormalizeAngle(degrees);
    return r > 180.0f ? r - 360.0f : r;
}

float DeltaAngle(float current, float target) { return NormalizeSignedAngle(target - current); }

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    // The step goes to current + delta, the short way round: from 350 to 10 delta is 20, so
    // maxDelta 5 gives 355. The result is not wrapped into [0, 360).
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    Vec3 delta = target - current;
    float length = glm::length(delta);
    if (length <= maxDistance || length < kEpsilon) return target;
    return current + delta / length * maxDistance;
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    float length = glm::length(v);
    return length > maxLength && length > 0.0f ? v * (maxLength / length) : v;
}

Vec3 SafeNormalize(const Vec3& v) {
    float length = glm::length(v);
    return length > kEpsilon ? v / length : Vec3{0.0f};
}

float Angle(const Vec3& from, const Vec3& to) {
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the ratio just past 1, where acos returns NaN.
    float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float unsignedAngle = Angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    float squared = glm::dot(normal, normal);
    if (squared < kEpsilon) return v;
    // Dividing by the squared length lets the normal have any length.
    return v - normal * (glm::dot(v, normal) / squared);
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, SafeNormalize(axis));
}

Quat Euler(float x, float y, float z) {
    // Roll first, then pitch, then yaw.
    return glm::normalize(AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward));
}

Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vec3 EulerAngles(const Quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
    // With the roll, pitch, yaw order of Euler, this element is minus the sine of the pitch. The
    // other elements read below carry a factor cos(pitch), which vanishes near 90 degrees and
    // leaves atan2 without usable input.
    float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    if (std::fabs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put all of the turn into yaw
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {NormalizeAngle(x * kRad2Deg), NormalizeAngle(y * kRad2Deg), NormalizeAngle(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 z = SafeNormalize(forward);
    // The squared length is about 1 or exactly 0 here, so 0.5 separates the two.
    if (glm::dot(z, z) < 0.5f) return kIdentity;
    Vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < kEpsilon) {  // forward parallel to up: pick any right axis
        x = glm::cross(std::fabs(z.z) < 0.9f ? kForward : kRight, z);
    }
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    return glm::rotation(SafeNormalize(from), SafeNormalize(to));
}

Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
    Quat target = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, target, t));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Lerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // b and -b are the same rotation. Without the flip, opposite signs would take the long way or
    // nearly cancel before normalising.
    Quat target = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a * (1.0f - t) + target * t);
}

float Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Close to 1 the dot product is too coarse for acos, so angles under roughly 0.16 degrees
    // count as 0; RotateTowards then returns its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    // Rotations 90 degrees apart with maxDegrees 30 give t = 1/3; the cap at 1 prevents overshoot.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine::math
