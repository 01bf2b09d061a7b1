#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Script.h"

namespace engine {

namespace {
// Per thread, so that engines stepped on separate threads each see their own. Read on every object
// made (through World::Current), hence the fast model: this library is never loaded late.
thread_local Engine* currentEngine __attribute__((tls_model("initial-exec"))) = nullptr;

// The engines alive on this thread, in construction order. An engine held by a static outlives
// this list at exit (thread-local objects go first), so the list marks its end in a flag that
// needs no destructor and stays readable; from then on it reads as empty.
thread_local bool liveListGone = false;
struct LiveEngines {
    std::vector<Engine*> engines;
    ~LiveEngines() { liveListGone = true; }
};
thread_local LiveEngines liveEngines;

std::vector<Engine*>* LiveList() { return liveListGone ? nullptr : &liveEngines.engines; }

bool IsLive(Engine* engine) {
    std::vector<Engine*>* live = LiveList();
    return live && std::find(live->begin(), live->end(), engine) != live->end();
}

Engine* NewestLive() {
    std::vector<Engine*>* live = LiveList();
    return live && !live->empty() ? live->back() : nullptr;
}
}  // namespace

namespace {
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Whether a script's call of one phase runs: its class has that call, it has started, and it is
// enabled on an active node.
bool Runs(const Script* script, Script::Hook hook) {
    return script && !script->LeavesToBase(hook) && script->Started() && script->IsActiveAndEnabled();
}

// One of the per-frame calls over the list as it stands. No refresh happens until the pass ends,
// so the slots and bytes stay where they are; the bytes are read eight at a time, as most are
// zero, and a script with its bit set is checked in full, since a call before it may have
// changed it.
void RunPass(ScriptList& list, Script::Hook hook, void (Script::*call)()) {
    ScriptList::Pass pass(list);
    const size_t count = list.Current().size();
    Script* const* scripts = list.Current().data();
    const uint8_t* callable = list.Callable().data();
    const uint64_t anyOfEight = 0x0101010101010101ull * hook;
    for (size_t i = 0; i < count;) {
        if (i + 8 <= count) {
            uint64_t eight = 0;
            std::memcpy(&eight, callable + i, sizeof(eight));
            if (!(eight & anyOfEight)) {
                i += 8;
                continue;
            }
        }
        if (callable[i] & hook) {
            Script* script = scripts[i];
            if (Runs(script, hook)) (script->*call)();
        }
        ++i;
    }
}
}  // namespace

bool Engine::Enter(Engine* engine) {
    if (std::vector<Engine*>* live = LiveList()) live->push_back(engine);
    currentEngine = engine;
    return true;
}

// The scene and modules are made with the new engine current, so their objects land in its world.
Engine::Engine() : entered_(Enter(this)), scene_(this), timers_(clock_) {}

Engine::~Engine() {
    {
        Scope scope(*this);  // destruction notices may reach for the engine
        if (!quitDone_) Quit();
        scene_.Clear();
        for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->second.reset();
        systems_.clear();
    }
    if (std::vector<Engine*>* live = LiveList()) std::erase(*live, this);
    if (currentEngine == this) currentEngine = NewestLive();
}

Engine::Scope::Scope(Engine& engine) : outer_(currentEngine) { currentEngine = &engine; }

Engine::Scope::~Scope() {
    // The outer engine may have gone meanwhile; then the newest live one takes over.
    currentEngine = outer_ && IsLive(outer_) ? outer_ : NewestLive();
}

Engine& Engine::Current() {
    assert(currentEngine && "no engine is running");
    return *currentEngine;
}

bool Engine::HasCurrent() { return currentEngine != nullptr; }

World& World::Current() { return currentEngine ? currentEngine->GetWorld() : Process(); }

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
    systems_.emplace_back(type, std::move(system));
}

void Engine::AddQuitListener(std::function<void()> listener) { quitListeners_.push_back(std::move(listener)); }

void Engine::Quit() {
    if (quitDone_) return;
    quitDone_ = true;
    quitting_ = true;
    scene_.NotifyApplicationQuit();
    for (auto& [type, system] : systems_) system->ApplicationQuit();
    for (auto& listener : quitListeners_) listener();
}

void Engine::Step(float realDt) {
    Scope scope(*this);
    if (realDt < 0.0f) realDt = 0.0f;
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = realDt;
    clock_.deltaTime = realDt * clock_.timeScale;
    clock_.realTime += realDt;
    clock_.gameTime += clock_.deltaTime;

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->Input();
    auto physicsStart = std::chrono::steady_clock::now();
    RunPhysicsSteps();
    stepTimes_.physicsMs = MillisecondsSince(physicsStart);
    RunScripts();
    auto navigationStart = std::chrono::steady_clock::now();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->Navigation(clock_.deltaTime);
    stepTimes_.navigationMs = MillisecondsSince(navigationStart);
    timers_.RunDue();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->Tweens(clock_.deltaTime, realDt);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->Animation(clock_.deltaTime);
    RunLateUpdates();
    scene_.ProcessDestructions(clock_.gameTime);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->EndOfFrame();
}

void Engine::RunPhysicsSteps() {
    clock_.fixedAccumulator += clock_.deltaTime;
    int steps = 0;
    while (clock_.fixedAccumulator + 1e-9 >= clock_.fixedDeltaTime && steps < clock_.maxFixedStepsPerFrame) {
        clock_.fixedAccumulator -= clock_.fixedDeltaTime;
        // Scripts created since the last frame start before their first physics step, so that
        // a projectile spawned inside a trigger hears that contact.
        if (steps == 0) RunPendingStarts();
        ++steps;
        clock_.inFixedStep = true;
        scene_.ScriptsInTreeOrder();
        RunPass(scene_.Scripts(), Script::kFixedUpdateHook, &Script::FixedUpdate);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->PhysicsStep(clock_.fixedDeltaTime);
        clock_.inFixedStep = false;
    }
    // Past the cap the backlog is dropped rather than carried into a spiral.
    if (steps == clock_.maxFixedStepsPerFrame && clock_.fixedAccumulator > clock_.fixedDeltaTime)
        clock_.fixedAccumulator = 0.0;
}

void Engine::RunPendingStarts() {
    ScriptList& list = scene_.Scripts();
    if (!list.TakeStartDue()) return;
    const std::vector<Script*>& scripts = scene_.ScriptsInTreeOrder();
    {
        ScriptList::Pass pass(list);
        for (size_t i = 0; i < scripts.size(); ++i) {
            Script* script = scripts[i];
            if (script && !script->started_ && script->IsActiveAndEnabled()) {
                script->started_ = true;
                ScriptList::NoteChange(*script);
                script->Start();
            }
        }
    }
    // Scripts a pass already under way kept off the list are looked at next time.
    if (list.Joining()) list.NoteStartDue();
}

void Engine::RunScripts() {
    // Scripts created by the starts or the updates wait for the next list (the late updates').
    RunPendingStarts();
    RunPass(scene_.Scripts(), Script::kUpdateHook, &Script::Update);
}

void Engine::RunLateUpdates() {
    scene_.ScriptsInTreeOrder();
    RunPass(scene_.Scripts(), Script::kLateUpdateHook, &Script::LateUpdate);
}

void Engine::RunFor(float seconds, float dt) {
    long frames = dt > 0.0f ? std::lround(seconds / dt) : 0;
    for (long i = 0; i < frames; ++i) Step(dt);
}

bool Engine::RunUntil(const std::function<bool()>& done, float maxSeconds, float dt) {
    double end = clock_.realTime + maxSeconds;
    while (!done()) {
        if (clock_.realTime >= end) return false;
        Step(dt);
    }
    return true;
}

Node* Instantiate(const Node& original, Node* parent) {
    return Engine::Current().GetScene().Instantiate(original, parent);
}

Node* Instantiate(const Node& original, const Vec3& position, const Quat& rotation, Node* parent) {
    return Engine::Current().GetScene().Instantiate(original, position, rotation, parent);
}

void Destroy(Object* object, float delay) { Engine::Current().GetScene().Destroy(object, delay); }

void DestroyImmediate(Object* object) { Engine::Current().GetScene().DestroyImmediate(object); }

}  // namespace engine
