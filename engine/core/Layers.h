#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ContentError.h"

namespace engine {

// The named layer table (up to 32 layers; Node::Layer() is the index) and the layer-vs-layer
// collision matrix. One table for the whole process, read from content ("Physics.json").
// Depends on nothing but core so that any module (prefab loading, cameras) can use the names.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr uint32_t kAll = 0xFFFFFFFFu;

    // -1 for a name that is not in the table (or an empty name).
    static int NameToLayer(std::string_view name);
    // "" for an index without a name or out of range.
    static const std::string& LayerToName(int layer);
    // Bit mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static uint32_t GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }

    // The collision matrix (symmetric). Layers out of range never collide.
    static bool Collide(int a, int b);
    static uint32_t CollisionMask(int layer);  // the layers that `layer` collides with
    static void SetCollision(int a, int b, bool collide);

    // Replaces the table from JSON text or a file: {"layers": [names by index], "ignore": [[a, b]...]}.
    // `file` names the source in errors ("content/Physics.json"). Bad entries are reported and
    // skipped; everything valid is kept. Returns the errors (empty on success).
    static std::vector<ContentError> LoadText(const std::string& text, const std::string& file);
    static std::vector<ContentError> LoadFile(const std::string& path, const std::string& file);
    // Reads <contentRoot>/Physics.json, naming it "content/Physics.json" in errors.
    static std::vector<ContentError> LoadContent(const std::string& contentRoot);

    // Back to the built-in table: only "Default" (layer 0) named, every pair colliding.
    static void Reset() { ResetToBuiltIn(); }
    // Names one layer; false (nothing changes) out of range, for an empty name, or a name that
    // another layer already has.
    static bool SetName(int layer, std::string name);
    // The named layers, in index order.
    static std::vector<std::string> Names();
    static void ResetToBuiltIn();
    // Changes whenever the table or the matrix changes.
    static uint64_t Version();
};

}  // namespace engine
