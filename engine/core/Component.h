#pragma once
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Operation.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;
class Script;
class TypeInfo;

// Anything attached to a node. The engine calls the life-cycle hooks below; engine modules
// (physics, navigation, audio...) use OnEnable/OnDisable to join and leave their systems.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    Node* GetNode() const { return node_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool Awoken() const { return awoken_; }

    // The registered type of this component (null for unregistered test doubles).
    const TypeInfo* Type() const;

    // Calls an operation registered for this component's type; false when there is none.
    bool CallOperation(std::string_view name, const OperationArg& arg = {});
    bool HasOperation(std::string_view name) const;

    // Life cycle (see the frame order in Engine.h).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // This component as a script, or null: the engine's lists sort components without casts.
    virtual Script* AsScript() { return nullptr; }

    // Convenience forwarding to the node.
    template <class T>
    T* GetComponent() const;

private:
    friend class Node;
    friend class Scene;
    friend class Timers;

    // Engine-side state transitions; each runs the matching hook at most once per change.
    void RunAwake();
    void RefreshEnabledState();
    void RunDestroyNotices();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableNotified_ = false;
    int pendingTasks_ = 0;
};

}  // namespace engine

#include "engine/core/Node.h"

template <class T>
T* engine::Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}
