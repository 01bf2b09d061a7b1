#pragma once
// Shared pieces of the animation tests: a component that records the events it receives, and
// loading of the fixture files.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Script.h"
#include "engine/io/Resources.h"

namespace anim_test {

struct Call {
    std::string operation;
    engine::OperationArg argument;
    double gameTime = 0.0;
    std::string state;
};

// Receives every event operation the fixtures use; `onCall` lets a test act inside a handler.
class EventProbe : public engine::Script {
public:
    std::vector<Call> calls;
    std::function<void(const Call&)> onCall;

    void Receive(const std::string& operation, const engine::OperationArg& argument);
    int Count(const std::string& operation) const;
    std::vector<std::string> Operations() const;
};

// A controller of the fixture resource root tests/fixtures/anim, loaded through the resources
// (its clips named by path load the same way); the assets live as long as this.
struct LoadedController {
    std::unique_ptr<engine::Resources> resources;
    engine::AnimatorController* controller = nullptr;
    std::vector<engine::ContentError> errors;
};

LoadedController LoadController(const std::string& path);  // "Animators/Ninja"
std::vector<engine::ContentError> ControllerErrors(const std::string& json);

}  // namespace anim_test
