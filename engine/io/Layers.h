#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The names of the 32 node layers. Layer 0 is "Default"; the others are named by content
// (the physics settings fill them at start-up). Content names layers, code keeps indices.
class Layers {
public:
    static constexpr int kCount = 32;

    // Index of a named layer, -1 when no layer has that name.
    static int IndexOf(std::string_view name);
    // "" for an unnamed or out-of-range index.
    static const std::string& NameOf(int index);
    // Names a layer; false (and nothing changes) for an index out of range, an empty name or a
    // name already used by another layer.
    static bool Set(int index, std::string name);
    // Back to "Default" alone.
    static void Reset();
    // Bit mask of the named layers; unknown names add nothing.
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    // The named layers, in index order.
    static std::vector<std::string> Names();
};

}  // namespace engine
