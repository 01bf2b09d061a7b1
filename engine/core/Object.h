#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Handle to a live object: an index into the object table plus the generation it was issued with.
struct ObjectHandle {
    uint32_t index = 0;  // 0 is never issued
    uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

// Base of nodes, components and assets. Every object gets a slot in a process-wide table so that
// references can tell, in constant time, whether the object still exists.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    ObjectHandle Handle() const { return handle_; }
    uint64_t InstanceId() const { return (uint64_t(handle_.generation) << 32) | handle_.index; }

    // True once Destroy was called on this object or on a node above it.
    bool IsDestroying() const { return destroying_; }

    // Looks a handle up; null when the object is gone.
    static Object* Resolve(ObjectHandle handle);
    static size_t LiveCount();

protected:
    friend class Scene;
    friend class Node;
    void MarkDestroying() { destroying_ = true; }

private:
    std::string name_;
    ObjectHandle handle_;
    bool destroying_ = false;
};

}  // namespace engine
