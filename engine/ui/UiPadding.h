#pragma once

namespace engine {

template <class R>
class RecordBuilder;

// Space kept free inside a layout group's rectangle, in reference units.
struct UiPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    static void Describe(RecordBuilder<UiPadding>& builder);
};

}  // namespace engine
