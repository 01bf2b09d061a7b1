#pragma once
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

#include "tools/content_check/CheckContext.h"

namespace engine {
class AnimationClip;
class Animator;
class AnimatorController;
class Node;
struct AnimationEvent;
struct AnimatorState;
}  // namespace engine

namespace kuji {
class UpgradesManager;
}

namespace kuji::content_check {

// The characters' animators (Characters/Character<n>): they declare the parameters the game
// sets, every cast trigger starts a state, and every cast clip (the clip of a state a cast
// trigger starts, or of a state named after a skill) ends with a ResetActionSkill event that
// reaches the skill's top level before the state is left. Every event of their clips has a
// receiver on the character.
//
// A cast ends at the first ResetActionSkill(level) whose level is at least the skill's stored
// level; the stored level runs from 0 to the top level (the last index of the record's prices,
// 0 for a skill without a record or a failed code). So every level ends exactly when the highest
// reset level is at least the top level: one such reset covers every lower level as well.
class CastClipCheck {
public:
    static void Run(const CheckContext& context);

private:
    struct Subject {
        std::string path;  // "Characters/Character0"
        const engine::Node* root = nullptr;
        const engine::AnimatorController* controller = nullptr;
        std::string controllerFile;
        const nlohmann::json* controllerDocument = nullptr;
    };
    // Where a clip was written: its own file, or inside a state of the controller's file.
    struct ClipSource {
        std::string file;
        std::string path;  // JSON path of the clip object in that file ("" for a clip file)
        const nlohmann::json* json = nullptr;
    };

    static void CheckCharacter(const CheckContext& context, const std::string& path, const engine::Node& root,
                               std::set<const engine::AnimatorController*>& checked);
    static void CheckParameters(const CheckContext& context, const Subject& subject);
    static void CheckCasts(const CheckContext& context, const Subject& subject);
    static void CheckCastState(const CheckContext& context, const Subject& subject, int state,
                               const std::string& skill, const UpgradesManager* manager);
    static void CheckReceivers(const CheckContext& context, const Subject& subject);

    static std::vector<int> StatesStartedBy(const engine::AnimatorController& controller, int trigger);
    static ClipSource SourceOf(const CheckContext& context, const Subject& subject,
                               const engine::AnimatorState& state);
    static std::string EventPath(const ClipSource& source, const engine::AnimationEvent& event);
    static std::string StatePath(const Subject& subject, const std::string& state);
};

}  // namespace kuji::content_check
