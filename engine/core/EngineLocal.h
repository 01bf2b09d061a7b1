#pragma once
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/core/World.h"

namespace engine {

uint32_t NewEngineLocalKey();

// A value that looks like a static but that each world holds its own copy of: declare it where
// the static was; every read and write goes to the world of the engine being run
// (World::Current()), which makes it from the initial value on first use.
template <class T>
class EngineLocal {
public:
    EngineLocal() : initial_(), make_(&MakeDefault) {}  // each world's value starts default-made
    EngineLocal(T initial) : initial_(std::move(initial)), make_(&CopyInitial) {}
    EngineLocal(const EngineLocal&) = delete;
    EngineLocal& operator=(const EngineLocal&) = delete;

    T& Value() const { return World::Current().Local<T>(Key(), make_, this); }
    T& operator*() const { return Value(); }
    operator T&() const { return Value(); }
    decltype(auto) operator->() const {
        if constexpr (std::is_class_v<T> && requires(T& value) { value.operator->(); })
            return Value();  // a reference type forwards to what it points at
        else
            return &Value();
    }
    explicit operator bool() const
        requires std::is_constructible_v<bool, const T&>
    {
        return static_cast<bool>(Value());
    }
    auto Get() const
        requires requires(T& value) { value.Get(); }
    {
        return Value().Get();
    }
    template <class U>
    EngineLocal& operator=(U&& value) {
        Value() = std::forward<U>(value);
        return *this;
    }

private:
    uint32_t Key() const {
        uint32_t key = key_.load(std::memory_order_acquire);
        if (key != 0) return key;
        uint32_t fresh = NewEngineLocalKey();
        return key_.compare_exchange_strong(key, fresh, std::memory_order_acq_rel) ? fresh : key;
    }

    static T MakeDefault(const void*) { return T(); }
    static T CopyInitial(const void* self) { return static_cast<const EngineLocal*>(self)->initial_; }

    T initial_;
    T (*make_)(const void*);
    mutable std::atomic<uint32_t> key_{0};
};

}  // namespace engine
