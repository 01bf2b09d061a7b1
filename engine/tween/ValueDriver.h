#pragma once
#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/TweenDriver.h"

namespace engine::tween {

// Animates one value read and written through a getter and a setter. Supported value types:
// float, int (rounded), Vec2, Vec3, Vec4, Color and Quat (the short way round; relative means
// rotated by the given rotation).
template <class T>
class ValueDriver : public TweenDriver {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // Computes the end value from the start value when the tween starts (look-at targets).
    using EndRule = std::function<T(const T& start, bool relative)>;

    ValueDriver(Getter getter, Setter setter, const T& end);
    ValueDriver(Getter getter, Setter setter, EndRule endRule);

    void Start(bool relative, bool from) override;
    void Apply(float progress) override;

private:
    Getter getter_;
    Setter setter_;
    EndRule endRule_;
    T given_{};
    T start_{};
    T end_{};
};

template <class T>
inline constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, int> ||
                                   std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                                   std::is_same_v<T, Vec4> || std::is_same_v<T, Color> ||
                                   std::is_same_v<T, Quat>;

extern template class ValueDriver<float>;
extern template class ValueDriver<int>;
extern template class ValueDriver<Vec2>;
extern template class ValueDriver<Vec3>;
extern template class ValueDriver<Vec4>;
extern template class ValueDriver<Color>;
extern template class ValueDriver<Quat>;

}  // namespace engine::tween
