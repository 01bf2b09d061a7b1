#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

namespace engine {

class Component;

// Casts a component to T as dynamic_cast does, remembering per dynamic type whether it is a T and
// at which offset: a type query then costs a table look-up instead of a walk through the class
// hierarchy (which compares type names across the engine's shared libraries). Components derive
// without virtual bases, so the offset of T in a given dynamic type is fixed.
//
// The first table is shared by every thread and holds each answer in one word (the type's address
// and the offset), so a look-up is a load and a compare; types it has no room for go to a
// per-thread map.
template <class T>
class ComponentCast {
public:
    static T* Of(Component* component) {
        if (!component) return nullptr;
        const std::type_info* type = &typeid(*component);
        const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(type);
        const size_t slot = SlotOf(key);
        std::uint64_t entry = slots_[slot].load(std::memory_order_relaxed);
        if ((entry >> kOffsetBits) != key) {
            entry = slots_[(slot + 1) & (kSlots - 1)].load(std::memory_order_relaxed);
            if ((entry >> kOffsetBits) != key) return Apply(component, Remember(component, type, slot));
        }
        const std::uint64_t field = entry & kOffsetMask;
        if (field == kNotAWord) return nullptr;
        return Apply(component, static_cast<std::ptrdiff_t>(field) - kOffsetBias);
    }

private:
    static constexpr std::ptrdiff_t kNotA = static_cast<std::ptrdiff_t>(1) << 62;
    static constexpr int kOffsetBits = 16;
    static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;
    static constexpr std::ptrdiff_t kOffsetBias = std::ptrdiff_t{1} << (kOffsetBits - 1);
    static constexpr std::uint64_t kNotAWord = kOffsetMask;  // the offset field all ones
    static constexpr size_t kSlots = 128;                    // a power of two

    static size_t SlotOf(std::uintptr_t key) {
        return static_cast<size_t>(((key >> 3) * 0x9E3779B97F4A7C15ull) >> 57) & (kSlots - 1);
    }

    static T* Apply(Component* component, std::ptrdiff_t offset) {
        if (offset == kNotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offset);
    }

    // The slow path: the per-thread map, then a place in the shared table if the answer fits a word.
    static std::ptrdiff_t Remember(Component* component, const std::type_info* type, size_t slot) {
        thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
        auto found = offsets.find(type);
        if (found == offsets.end()) {
            T* cast = dynamic_cast<T*>(component);
            std::ptrdiff_t offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : kNotA;
            found = offsets.emplace(type, offset).first;
        }
        if (std::uint64_t word; Pack(type, found->second, word)) {
            const size_t next = (slot + 1) & (kSlots - 1);
            const bool firstFree = slots_[slot].load(std::memory_order_relaxed) == 0;
            const bool nextFree = slots_[next].load(std::memory_order_relaxed) == 0;
            slots_[!firstFree && nextFree ? next : slot].store(word, std::memory_order_relaxed);
        }
        return found->second;
    }

    static bool Pack(const std::type_info* type, std::ptrdiff_t offset, std::uint64_t& word) {
        const std::uint64_t key = reinterpret_cast<std::uintptr_t>(type);
        if (key == 0 || (key >> (64 - kOffsetBits)) != 0) return false;
        std::uint64_t field = kNotAWord;
        if (offset != kNotA) {
            if (offset < -kOffsetBias || offset >= kOffsetBias - 1) return false;
            field = static_cast<std::uint64_t>(offset + kOffsetBias);
        }
        word = (key << kOffsetBits) | field;
        return true;
    }

    static inline std::atomic<std::uint64_t> slots_[kSlots] = {};
};

}  // namespace engine
