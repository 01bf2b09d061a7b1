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

constexpr uint32_t kMaxWorlds = worlds::kMaxLive;

// Guards changes of the directory; constant-initialised, like the directory, so both outlive every
// object destroyed at exit.
constinit std::mutex directoryMutex;
constinit std::array<uint32_t, kMaxWorlds> serials{};

uint32_t Register(World* world) {
    std::lock_guard lock(directoryMutex);
    for (uint32_t slot = 1; slot < kMaxWorlds; ++slot) {
        if (worlds::live[slot].load(std::memory_order_relaxed)) continue;
        uint32_t serial = ++serials[slot] & 0xFFFFFFu;
        if (serial == 0) serial = serials[slot] = 1;
        worlds::live[slot].store(world, std::memory_order_release);
        return slot | (serial << 8);
    }
    std::fprintf(stderr, "error: more than %u engines at once\n", kMaxWorlds - 1);
    std::abort();
}

std::atomic<uint32_t> nextLocalKey{1};

}  // namespace

constinit std::array<std::atomic<World*>, worlds::kMaxLive> worlds::live{};

uint32_t NewEngineLocalKey() { return nextLocalKey.fetch_add(1, std::memory_order_relaxed); }

World::World() : id_(Register(this)), objects_(id_) {}

World::~World() {
    // A value's destructor may reach for another value (a clip logs); those made anew go too.
    while (!localOrder_.empty()) {
        uint32_t key = localOrder_.back();
        localOrder_.pop_back();
        std::unique_ptr<Slot> slot = std::move(locals_[key]);
        slot.reset();
    }
    std::lock_guard lock(directoryMutex);
    worlds::live[id_ & 0xFFu].store(nullptr, std::memory_order_release);
}

World& World::Process() {
    static World* world = new World();  // never destroyed: objects made outside engines may live to exit
    return *world;
}

World::Slot& World::AddLocal(uint32_t key, std::unique_ptr<Slot> slot) {
    if (key >= locals_.size()) locals_.resize(key + 1);
    locals_[key] = std::move(slot);
    localOrder_.push_back(key);
    return *locals_[key];
}

}  // namespace engine
