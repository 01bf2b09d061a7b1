#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Operation.h"
#include "engine/core/Ref.h"

namespace engine {

class CloneMap;
class LoadContext;
class Node;
template <class R>
class RecordBuilder;
template <class T>
struct FieldCodec;

// The optional argument of an event call as content writes it: null (none), a whole number
// (int), another number (float), a string, or an object reference ({"ref": ...} or {"asset": ...}).
struct EventArgument {
    OperationArg value;
};

// One entry of an event list authored in content (a button's onClick, a pressure plate's
// onInteract): call `operation` on the components of `target` that registered it, or only on the
// first component of type `component` when that is named.
struct EventCall {
    Ref<Node> target;
    std::string component;
    std::string operation;
    EventArgument argument;

    // False (with a log warning) when the target is gone or nothing there has the operation.
    bool Invoke() const;
    static void Describe(RecordBuilder<EventCall>& builder);
};

// Runs the calls in order; a call whose target was destroyed by an earlier one is skipped.
void InvokeAll(const std::vector<EventCall>& calls);

template <>
struct FieldCodec<EventArgument> {
    static void Read(const nlohmann::json& json, EventArgument& out, LoadContext& context, const std::string& path);
    static void Copy(const EventArgument& from, EventArgument& to, const CloneMap& map);
};

}  // namespace engine
