/*
 * Records the operations an animator fires at its node, and loads controllers from fixture files
 * or from JSON text. Receive stores the call with the game time and current state, then runs the
 * test's onCall.
 */
#include "tests/engine/anim/AnimTestSupport.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Serialization.h"

namespace anim_test {

void EventProbe::Receive(const std::string& operation, const engine::OperationArg& argument) {
    Call call{operation, argument, engine::Time::GameTime(), ""};
    if (auto* animator = GetComponent<engine::Animator>()) call.state = animator->CurrentStateName();
    // Stored before onCall runs, because the handler may leave no component to store it in.
    calls.push_back(call);
    if (!onCall) return;
    auto handler = onCall;  // the handler may destroy this component
    handler(call);
}

int EventProbe::Count(const std::string& operation) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.operation == operation; }));
}

std::vector<std::string> EventProbe::Operations() const {
    std::vector<std::string> names;
    for (const Call& call : calls) names.push_back(call.operation);
    return names;
}

// Written after a dot, this expands to an OperationFn call on the type being registered; name
// serves both as the registered operation and as the recorded text.
#define PROBE_OPERATION(name) \
    OperationFn(name, [](EventProbe& p, const engine::OperationArg& arg) { p.Receive(name, arg); })

KUJI_REGISTER_COMPONENT(EventProbe) {
    type.Base<engine::Script>()
        .PROBE_OPERATION("Step")
        .PROBE_OPERATION("Begin")
        .PROBE_OPERATION("Throw")
        .PROBE_OPERATION("Amount")
        .PROBE_OPERATION("ResetActionSkill")
        .PROBE_OPERATION("Hit");
}

LoadedController LoadController(const std::string& path) {
    LoadedController loaded;
    loaded.resources = std::make_unique<engine::Resources>(std::string(KUJI_FIXTURES_DIR) + "/anim");
    loaded.controller = loaded.resources->Load<engine::AnimatorController>(path);
    // Read after Load, so that the errors of this load are included.
    loaded.errors = loaded.resources->Errors();
    return loaded;
}

std::vector<engine::ContentError> ControllerErrors(const std::string& json) {
    engine::LoadContext context;
    context.file = "content/Animators/Bad.json";
    // Finds nothing for any path, so a clip named by path is reported as missing.
    context.loadAsset = [](const std::string& path, std::string&) -> engine::Object* { return nullptr; };
    engine::AnimatorController::FromJson(engine::Json::parse(json), context);
    return context.errors;
}

}  // namespace anim_test
