#pragma once
#include <cstddef>
#include <typeinfo>
#include <unordered_map>

namespace engine {

class Component;

// Casts a component to T as dynamic_cast does, remembering per dynamic type whether it is a T and
// at which offset: a type query then costs a table look-up instead of a walk through the class
// hierarchy (which compares type names across the engine's shared libraries). Components derive
// without virtual bases, so the offset of T in a given dynamic type is fixed.
template <class T>
class ComponentCast {
public:
    static T* Of(Component* component) {
        if (!component) return nullptr;
        thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
        const std::type_info* type = &typeid(*component);
        auto found = offsets.find(type);
        if (found == offsets.end()) {
            T* cast = dynamic_cast<T*>(component);
            std::ptrdiff_t offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : kNotA;
            found = offsets.emplace(type, offset).first;
        }
        if (found->second == kNotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + found->second);
    }

private:
    static constexpr std::ptrdiff_t kNotA = static_cast<std::ptrdiff_t>(1) << 62;
};

}  // namespace engine
