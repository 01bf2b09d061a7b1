#pragma once
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A non-owning reference that reads as empty once its object is destroyed. Dereferencing an
// empty one (-> or *) stops a debug build with a message saying what it pointed at.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? object->Handle() : ObjectHandle{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(handle_)); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    ObjectHandle Handle() const { return handle_; }
    void Reset() { handle_ = {}; }

private:
    T* Checked() const {
        T* object = Get();
#ifndef NDEBUG
        if (!object) Object::ReportDeadReference(handle_);
#endif
        return object;
    }

    ObjectHandle handle_;
};

}  // namespace engine
