/*
 * Carries a component through waking, enabling and destruction. The enabled state is worked out
 * from the flags and the node, then compared with enableNotified_, the last notice sent, so
 * repeated refreshes call no hook twice. Operations are found by name through the registered type.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Script.h"
#include "engine/core/ScriptList.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (Script* script = AsScript()) ScriptList::NoteChange(*script);
    if (awoken_) RefreshEnabledState();
}

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->ActiveInHierarchy(); }

const TypeInfo* Component::Type() const { return TypeRegistry::Find(typeid(*this)); }

bool Component::CallOperation(std::string_view name, const OperationArg& arg) {
    const TypeInfo* type = Type();
    const OperationInfo* operation = type ? type->FindOperation(name) : nullptr;
    if (!operation) return false;
    operation->call(*this, arg);
    return true;
}

bool Component::HasOperation(std::string_view name) const {
    const TypeInfo* type = Type();
    return type && type->FindOperation(name);
}

void Component::RunAwake() {
    if (awoken_) return;
    // Set before the hook, so a SetEnabled call inside Awake already refreshes the state.
    awoken_ = true;
    Awake();
}

void Component::RefreshEnabledState() {
    if (Script* script = AsScript()) ScriptList::NoteChange(*script);
    bool shouldBeEnabled = awoken_ && enabled_ && node_ && node_->ActiveInHierarchy() && !IsDestroying();
    if (shouldBeEnabled == enableNotified_) return;
    // Stored before the hook runs: if OnEnable calls SetEnabled(false), the nested refresh sees
    // true against false and sends OnDisable.
    enableNotified_ = shouldBeEnabled;
    if (shouldBeEnabled)
        OnEnable();
    else
        OnDisable();
}

void Component::RunDestroyNotices() {
    if (enableNotified_) {
        enableNotified_ = false;
        OnDisable();
    }
    if (awoken_) OnDestroy();
}

}  // namespace engine
