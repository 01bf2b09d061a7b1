/*
 * Runs the calls listed in content and reads and copies their arguments. Invoke finds the target's
 * matching components first and calls them afterwards, so that operations may change the node
 * while the call is under way. InvokeAll does this for a whole list, ignoring the individual
 * results, so one failed call does not stop the rest.
 */
#include "engine/ui/EventCall.h"

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"

namespace engine {

bool EventCall::Invoke() const {
    Node* node = target.Get();
    if (!node) {
        Log::Warning("event call " + operation + ": its target is gone");
        return false;
    }
    const TypeInfo* wanted = component.empty() ? nullptr : TypeRegistry::Find(component);
    // An empty name means any component will do, but a name that is not registered fails the call
    // instead of widening it to all components.
    if (!component.empty() && !wanted) {
        Log::Warning("event call " + operation + " on " + node->Name() + ": no component type " + component);
        return false;
    }
    // Copies: an operation may add or remove components of the node.
    std::vector<Ref<Component>> receivers;
    for (size_t i = 0; i < node->ComponentCount(); ++i) {
        Component* candidate = node->ComponentAt(i);
        const TypeInfo* type = candidate->Type();
        if (wanted && !(type && type->IsA(*wanted))) continue;
        if (!candidate->HasOperation(operation)) continue;
        receivers.emplace_back(candidate);
        // With a named type the search ends at the first component that both is of that type, or
        // derived from it, and has the operation. One lacking the operation is passed over.
        if (wanted) break;
    }
    if (receivers.empty()) {
        Log::Warning("event call " + operation + " on " + node->Name() + ": no component has that operation");
        return false;
    }
    for (const Ref<Component>& receiver : receivers)
        if (Component* live = receiver.Get()) live->CallOperation(operation, argument.value);
    return true;
}

void InvokeAll(const std::vector<EventCall>& calls) {
    // A copy: a call may destroy the owner of the list.
    std::vector<EventCall> pending = calls;
    for (const EventCall& call : pending) call.Invoke();
}

void EventCall::Describe(RecordBuilder<EventCall>& builder) {
    builder.Field("target", &EventCall::target)
        .Field("component", &EventCall::component)
        .Field("operation", &EventCall::operation)
        .Field("argument", &EventCall::argument);
}

void FieldCodec<EventArgument>::Read(const Json& json, EventArgument& out, LoadContext& context,
                                     const std::string& path) {
    if (json.is_null()) {
        out.value = std::monostate{};
    } else if (json.is_number_integer() || json.is_number_unsigned()) {
        int number;
        // When the conversion fails, the argument keeps the value it had.
        if (ReadNumberAs(json, number, context, path)) out.value = number;
    } else if (json.is_number()) {
        float number;
        if (ReadNumberAs(json, number, context, path)) out.value = number;
    } else if (json.is_string()) {
        out.value = json.get<std::string>();
    } else if (json.is_object()) {
        // The setter writes through this pointer, so the argument must stay at its address until
        // the setter has run.
        EventArgument* target = &out;
        ReadObjectReference(
            json, context, path,
            [target](Object* object) -> std::string {
                target->value = Ref<Object>(object);
                return {};
            },
            [](Node* node) -> Object* { return node; }, "an argument");
    } else {
        context.Error(path, "expected a number, a string, a reference or null, got " + DescribeJson(json));
    }
}

void FieldCodec<EventArgument>::Copy(const EventArgument& from, EventArgument& to, const CloneMap& map) {
    if (auto* ref = std::get_if<Ref<Object>>(&from.value)) {
        // References go through the clone map, so that a copied call can point at the copied
        // object. An empty reference stays empty, and other values are copied as they are.
        Object* original = ref->Get();
        to.value = Ref<Object>(original ? map.Remap(original) : nullptr);
    } else {
        to.value = from.value;
    }
}

}  // namespace engine
