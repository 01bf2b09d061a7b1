#include "engine/core/World.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"

namespace engine {
namespace {

constexpr uint32_t kMaxWorlds = 256;  // live at once; ids carry the slot in their low byte

// Live worlds by slot, so that a handle names its world without owning it. This directory holds
// no game state (only which worlds exist); it is locked for changes and read without a lock.
struct Directory {
    std::mutex mutex;
    std::array<std::atomic<World*>, kMaxWorlds> worlds{};
    std::array<uint32_t, kMaxWorlds> serials{};
};

Directory& Worlds() {
    static Directory* directory = new Directory();  // outlives objects destroyed at exit
    return *directory;
}

uint32_t Register() {
    Directory& directory = Worlds();
    std::lock_guard lock(directory.mutex);
    for (uint32_t slot = 1; slot < kMaxWorlds; ++slot) {
        if (directory.worlds[slot].load(std::memory_order_relaxed)) continue;
        uint32_t serial = ++directory.serials[slot] & 0xFFFFFFu;
        if (serial == 0) serial = directory.serials[slot] = 1;
        return slot | (serial << 8);
    }
    std::fprintf(stderr, "error: more than %u engines at once\n", kMaxWorlds - 1);
    std::abort();
}

std::atomic<uint32_t> nextLocalKey{1};

}  // namespace

uint32_t NewEngineLocalKey() { return nextLocalKey.fetch_add(1, std::memory_order_relaxed); }

World::World() : id_(Register()), objects_(id_) {
    Worlds().worlds[id_ & 0xFFu].store(this, std::memory_order_release);
}

World::~World() {
    // A value's destructor may reach for another value (a clip logs); those made anew go too.
    while (!localOrder_.empty()) {
        uint32_t key = localOrder_.back();
        localOrder_.pop_back();
        std::unique_ptr<Slot> slot = std::move(locals_[key]);
        slot.reset();
    }
    Directory& directory = Worlds();
    std::lock_guard lock(directory.mutex);
    directory.worlds[id_ & 0xFFu].store(nullptr, std::memory_order_release);
}

World& World::Current() { return Engine::HasCurrent() ? Engine::Current().GetWorld() : Process(); }

World& World::Process() {
    static World* world = new World();  // never destroyed: objects made outside engines may live to exit
    return *world;
}

World* World::Find(uint32_t id) {
    if (id == 0) return nullptr;
    World* world = Worlds().worlds[id & 0xFFu].load(std::memory_order_acquire);
    return world && world->id_ == id ? world : nullptr;
}

World::Slot& World::AddLocal(uint32_t key, std::unique_ptr<Slot> slot) {
    if (key >= locals_.size()) locals_.resize(key + 1);
    locals_[key] = std::move(slot);
    localOrder_.push_back(key);
    return *locals_[key];
}

}  // namespace engine
