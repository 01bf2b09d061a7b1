/*
 * Keeps one process-wide table of layer names and translates between names, indices and bit masks.
 * An empty string marks an unnamed layer, so Set refuses empty names and IndexOf does not find
 * them. Set also keeps names unique, which lets IndexOf stop at the first match.
 */
#include "engine/io/Layers.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& Table() {
    static auto* table = [] {
        auto* names = new std::array<std::string, Layers::kCount>();
        (*names)[0] = "Default";
        return names;
    }();
    return *table;
}

}  // namespace

int Layers::IndexOf(std::string_view name) {
    if (name.empty()) return -1;
    const auto& table = Table();
    for (int i = 0; i < kCount; ++i)
        if (table[i] == name) return i;
    return -1;
}

const std::string& Layers::NameOf(int index) {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return index >= 0 && index < kCount ? Table()[index] : none;
}

bool Layers::Set(int index, std::string name) {
    if (index < 0 || index >= kCount || name.empty()) return false;
    int existing = IndexOf(name);
    // Giving a layer the name it already has succeeds; only another index is a clash.
    if (existing >= 0 && existing != index) return false;
    Table()[index] = std::move(name);
    return true;
}

void Layers::Reset() {
    auto& table = Table();
    for (auto& name : table) name.clear();
    table[0] = "Default";
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // Names at indices 0 and 3 give 1 + 8 = 9.
    for (std::string_view name : names)
        if (int index = IndexOf(name); index >= 0) mask |= 1u << index;
    return mask;
}

std::vector<std::string> Layers::Names() {
    std::vector<std::string> names;
    for (const auto& name : Table())
        if (!name.empty()) names.push_back(name);
    return names;
}

}  // namespace engine
