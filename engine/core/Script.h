#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Collider;
class ScriptList;
struct Collision;

// Base of game behaviours: per-frame, late and physics-step calls while enabled and active,
// contact calls, timed tasks and invoke by name.
class Script : public Component {
public:
    ~Script() override;
    Script* AsScript() override { return this; }
    bool Started() const { return started_; }

    // The calls a script's class leaves to this base mark themselves on their first call: the
    // engine's loops skip them from then on, as most scripts have no late update, no physics step
    // and no stay calls. (An override never calls these empty bodies.)
    enum Hook : uint8_t {
        kUpdateHook = 1,
        kLateUpdateHook = 2,
        kFixedUpdateHook = 4,
        kTriggerStayHook = 8,
        kCollisionStayHook = 16,
    };
    bool LeavesToBase(Hook hook) const { return (unusedHooks_ & hook) != 0; }

    virtual void Start() {}
    virtual void Update() { LeaveToBase(kUpdateHook); }
    virtual void LateUpdate() { LeaveToBase(kLateUpdateHook); }
    virtual void FixedUpdate() { LeaveToBase(kFixedUpdateHook); }

    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) { unusedHooks_ |= kTriggerStayHook; }
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) { unusedHooks_ |= kCollisionStayHook; }
    virtual void OnCollisionExit(const Collision& collision) {}

    // Runs `action` once after `delay` seconds (game time unless realTime), never inside this call.
    // Dropped for good when this component's node is deactivated or the component destroyed.
    void Schedule(float delay, std::function<void()> action, bool realTime = false);

    // Invoke by name: a registered operation of this component, after a delay or repeating.
    // Survives deactivation; cancelled by CancelInvoke or destruction.
    void Invoke(const std::string& operation, float delay);
    void InvokeRepeating(const std::string& operation, float delay, float period);
    void CancelInvoke(const std::string& operation = {});
    bool IsInvoking(const std::string& operation = {}) const;

private:
    void LeaveToBase(Hook hook);

    friend class Scene;
    friend class Engine;
    friend class ScriptList;
    bool started_ = false;
    uint8_t unusedHooks_ = 0;     // the Hook bits whose calls reached this base
    ScriptList* list_ = nullptr;  // the scene's list it is on (or joining)
    int listIndex_ = -1;          // its slot there; negative while joining
};

}  // namespace engine
