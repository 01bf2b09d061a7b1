#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/ObjectTable.h"

namespace engine {

class World;

namespace worlds {
inline constexpr uint32_t kMaxLive = 256;  // worlds alive at once; an id carries its slot in the low byte
// Live worlds by slot, so that a handle names its world without owning it. This directory holds
// no game state (only which worlds exist); World.cpp changes it under a lock, readers read it as is.
extern std::array<std::atomic<World*>, kMaxLive> live;
}  // namespace worlds

// Everything one game owns besides its scene and modules: the object table that references
// resolve through, and the per-world values behind the engine's and the game's static-looking
// interfaces (the log, the random generator, the layer table, the game's switches...), each
// declared as an EngineLocal and made on first use.
//
// Each Engine owns a World. Code reaches it through World::Current(): the world of the engine
// being stepped (or made current with Engine::Scope), else the process world that tools and
// engine-less tests run in. Two engines in one process share nothing through it.
class World {
public:
    World();
    ~World();  // drops its values (newest first), then forgets its objects
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    // The world of code that runs outside every engine (tools, loaders made on their own).
    // Like any world it is for one thread at a time.
    static World& Process();
    // The live world with this id, or null once it is gone.
    static World* Find(uint32_t id) {
        if (id == 0) return nullptr;
        World* world = worlds::live[id & 0xFFu].load(std::memory_order_acquire);
        return world && world->id_ == id ? world : nullptr;
    }

    uint32_t Id() const { return id_; }
    ObjectTable& Objects() { return objects_; }
    // A number larger than every one handed out before in this world (node transform versions).
    uint64_t NextTransformVersion() { return ++transformVersion_; }

    // The value behind EngineLocal key `key`, made by `make(source)` on first use.
    template <class T>
    T& Local(uint32_t key, T (*make)(const void*), const void* source);

private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T>
    struct Value : Slot {
        Value(T (*make)(const void*), const void* source) : value(make(source)) {}
        T value;
    };
    Slot& AddLocal(uint32_t key, std::unique_ptr<Slot> slot);

    uint32_t id_;
    ObjectTable objects_;
    uint64_t transformVersion_ = 1;
    std::vector<std::unique_ptr<Slot>> locals_;  // by key
    std::vector<uint32_t> localOrder_;           // keys in the order their values were made
};

template <class T>
T& World::Local(uint32_t key, T (*make)(const void*), const void* source) {
    if (key < locals_.size() && locals_[key]) return static_cast<Value<T>&>(*locals_[key]).value;
    return static_cast<Value<T>&>(AddLocal(key, std::make_unique<Value<T>>(make, source))).value;
}

}  // namespace engine
