/*
 * Start reads the value once and fixes both ends of the motion; each Apply then writes a blend of
 * them through the setter, so Start has to run first.
 */
#include "engine/tween/ValueDriver.h"

#include <cmath>

namespace engine::tween {
namespace {

template <class T>
T Interpolate(const T& a, const T& b, float p) {
    return a + (b - a) * p;
}

template <>
int Interpolate(const int& a, const int& b, float p) {
    // lround rounds halves away from zero: 0 to 10 at 0.25 is 2.5 and gives 3.
    return static_cast<int>(std::lround(static_cast<float>(a) + static_cast<float>(b - a) * p));
}

template <>
Color Interpolate(const Color& a, const Color& b, float p) {
    return Color::LerpUnclamped(a, b, p);
}

template <>
Quat Interpolate(const Quat& a, const Quat& b, float p) {
    return math::SlerpUnclamped(a, b, p);
}

template <class T>
T Offset(const T& start, const T& change) {
    return start + change;
}

template <>
Color Offset(const Color& start, const Color& change) {
    return {start.r + change.r, start.g + change.g, start.b + change.b, start.a + change.a};
}

template <>
Quat Offset(const Quat& start, const Quat& change) {
    // The change is multiplied on the right, so it turns about the start rotation's own axes.
    return glm::normalize(start * change);
}

}  // namespace

template <class T>
ValueDriver<T>::ValueDriver(Getter getter, Setter setter, const T& end)
    : getter_(std::move(getter)), setter_(std::move(setter)), given_(end) {}

template <class T>
ValueDriver<T>::ValueDriver(Getter getter, Setter setter, EndRule endRule)
    : getter_(std::move(getter)), setter_(std::move(setter)), endRule_(std::move(endRule)) {}

template <class T>
void ValueDriver<T>::Start(bool relative, bool from) {
    const T current = getter_();
    // With current 2 and given 3, relative makes this 5, and from then runs 5 to 2 instead of 2 to
    // 5. An end rule receives the relative flag itself.
    const T other = endRule_ ? endRule_(current, relative) : relative ? Offset(current, given_) : given_;
    start_ = from ? other : current;
    end_ = from ? current : other;
}

template <class T>
void ValueDriver<T>::Apply(float progress) {
    setter_(Interpolate(start_, end_, progress));
}

// The bodies live here, so a new value type needs a line here as well as in the header's lists.
template class ValueDriver<float>;
template class ValueDriver<int>;
template class ValueDriver<Vec2>;
template class ValueDriver<Vec3>;
template class ValueDriver<Vec4>;
template class ValueDriver<Color>;
template class ValueDriver<Quat>;

}  // namespace engine::tween
