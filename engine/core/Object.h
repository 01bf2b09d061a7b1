#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ObjectHandle.h"
#include "engine/core/World.h"

namespace engine {

// Base of nodes, components and assets. Every object gets a slot in the object table of the world
// it is made in (World::Current()), so that references can tell, in constant time, whether the
// object still exists.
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

    // The id of the world the object was made in; objects of two worlds never mix.
    uint32_t WorldId() const { return handle_.world; }
    bool SameWorld(const Object& other) const { return handle_.world == other.handle_.world; }

    // Looks a handle up in its world; null when the object or its world is gone.
    static Object* Resolve(ObjectHandle handle) {
        World* world = World::Find(handle.world);
        return world ? world->Objects().Resolve(handle) : nullptr;
    }
    // Live objects of the current world.
    static size_t LiveCount();
    // Misuse report for a dereferenced reference that reads empty.
    static void ReportDeadReference(ObjectHandle handle);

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
