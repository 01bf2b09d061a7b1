#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"

namespace engine {

// One running game: the scene, the clock, timed tasks and the engine modules, stepped frame by frame.
//
// Order within a frame:
//  1. input events;  2. physics: pending before-first-frame steps before the first due fixed step,
//  then for each due fixed step (at most 5) physics-step calls, then simulate/sync/contacts;
//  3. pending before-first-frame steps, then per-frame steps, in tree
//  order;  4. navigation agents;  5. due timed tasks;  6. tweens;  7. animators;  8. late per-frame
//  steps;  9. due destructions.  Drawing follows, outside the engine.
class Engine {
public:
    Engine();
    ~Engine();  // quit notices (if Quit was not called), then the scene is torn down
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine free functions reach: the one being stepped or made current by a Scope, else the
    // most recently constructed engine still alive on this thread.
    static Engine& Current();
    static bool HasCurrent();

    // Makes `engine` the current one until the end of the scope (code that drives one of several
    // engines from outside their steps).
    class Scope {
    public:
        explicit Scope(Engine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine* outer_;
    };

    World& GetWorld() { return world_; }
    Scene& GetScene() { return scene_; }
    Clock& GetClock() { return clock_; }
    Timers& GetTimers() { return timers_; }

    // Advances one frame of `realDt` seconds.
    void Step(float realDt);
    // Steps round(seconds / dt) frames of `dt`.
    void RunFor(float seconds, float dt = 1.0f / 60.0f);
    // Steps frames until `done` returns true or `maxSeconds` of real time pass; true when done.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds, float dt = 1.0f / 60.0f);

    // Application quit: notices to every live component, then the quit listeners.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    bool IsQuitting() const { return quitting_; }
    void RequestQuit() { quitRequested_ = true; }  // the loop owner calls Quit at its next turn
    void AddQuitListener(std::function<void()> listener);

    // Wall time the last Step spent in its physics steps and in navigation, for frame logs.
    struct StepTimes {
        double physicsMs = 0.0;
        double navigationMs = 0.0;
    };
    const StepTimes& LastStepTimes() const { return stepTimes_; }

    // Engine modules, created on first use.
    template <class T>
    T& GetSystem();
    template <class T>
    T* FindSystem();

private:
    void RunPhysicsSteps();
    void RunPendingStarts();
    void RunScripts();
    void RunLateUpdates();
    void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);

    static bool Enter(Engine* engine);

    World world_;  // first in, last out: every object of this engine lives in it
    bool entered_;
    Clock clock_;
    Scene scene_;
    Timers timers_;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
    std::vector<std::function<void()>> quitListeners_;
    StepTimes stepTimes_;
    bool quitRequested_ = false;
    bool quitting_ = false;
    bool quitDone_ = false;
};

template <class T>
T* Engine::FindSystem() {
    for (auto& [type, system] : systems_)
        if (type == typeid(T)) return static_cast<T*>(system.get());
    return nullptr;
}

template <class T>
T& Engine::GetSystem() {
    if (T* found = FindSystem<T>()) return *found;
    auto system = std::make_unique<T>(*this);
    T& ref = *system;
    AddSystem(typeid(T), std::move(system));
    return ref;
}

// Game-facing shortcuts on the current engine.
Node* Instantiate(const Node& original, Node* parent = nullptr);
Node* Instantiate(const Node& original, const Vec3& position, const Quat& rotation, Node* parent = nullptr);
void Destroy(Object* object, float delay = 0.0f);
void DestroyImmediate(Object* object);

}  // namespace engine
