#pragma once
#include <string>
#include <variant>

#include "engine/core/Ref.h"

namespace engine {

// The optional argument of an operation called by name (animation events, invokes, content events).
using OperationArg = std::variant<std::monostate, int, float, std::string, Ref<Object>>;

}  // namespace engine
