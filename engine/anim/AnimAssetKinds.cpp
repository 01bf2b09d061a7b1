// Animator controllers and clips load through the resource root like every other asset:
// files under "Animators" and "Clips" by default, anywhere else with "kind" naming them.
#include "engine/anim/AnimatorController.h"
#include "engine/io/AssetKinds.h"

namespace engine {
namespace {

[[maybe_unused]] const bool kindsRegistered = [] {
    AssetKinds::Register("AnimatorController", [](const AssetSource& source) -> std::unique_ptr<Object> {
        return AnimatorController::FromJson(source.document, source.context);
    });
    AssetKinds::Register("AnimationClip", [](const AssetSource& source) -> std::unique_ptr<Object> {
        return AnimationClip::FromJson(source.document, source.context);
    });
    AssetKinds::RegisterFolder("Animators", "AnimatorController");
    AssetKinds::RegisterFolder("Clips", "AnimationClip");
    return true;
}();

}  // namespace
}  // namespace engine
