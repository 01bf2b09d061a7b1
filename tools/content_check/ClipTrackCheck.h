#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "tools/content_check/CheckContext.h"

namespace engine {
class AnimatorController;
class Node;
}  // namespace engine

namespace kuji::content_check {

// The tracks of every animator's clips, on every prefab and scene node that plays one: each path
// reaches a node below the animator's node, each component track names a component of that node
// and a field of the track's type (or a material property of a renderer). A character's casts
// also show their power objects: the clip of every skill of the combo table switches its
// "Power<id>" on.
//
// Some nodes only exist once the game has placed them, and the paths are checked against what
// will be there: "Power<id>" below a character is the template "Powers/Power<id>" (the cast puts
// it there), "Skill<n>" below the bonus skills' node is "Prefabs/Skill<n>" (a bonus launch puts
// it there), and "Lasers" below a water jet is one of its per-level beams (it takes that name).
class ClipTrackCheck {
public:
    static void Run(const CheckContext& context);

private:
    struct Subject {
        std::string owner;  // "Characters/Character0", or the scene node's path
        const engine::Node* animatorNode = nullptr;
        const engine::AnimatorController* controller = nullptr;
        std::string controllerFile;
        const nlohmann::json* controllerDocument = nullptr;
    };
    struct ClipJson {
        std::string file;
        std::string path;  // of the clip object in `file`
        const nlohmann::json* json = nullptr;
    };

    static void CheckAnimators(const CheckContext& context, const std::string& owner, const engine::Node& root);
    static void CheckTracks(const CheckContext& context, const Subject& subject);
    static void CheckTrack(const CheckContext& context, const Subject& subject, const ClipJson& clip,
                           const nlohmann::json& track, const std::string& trackPath);
    static void CheckComponentTrack(const CheckContext& context, const Subject& subject, const engine::Node& node,
                                    const nlohmann::json& track, const std::string& file,
                                    const std::string& trackPath);
    static void CheckPowersShown(const CheckContext& context, const Subject& subject);

    static ClipJson ClipOf(const CheckContext& context, const Subject& subject, int state);
    static const engine::Node* Resolve(const CheckContext& context, const engine::Node& from, const std::string& path);
    static const engine::Node* PlacedChild(const CheckContext& context, const engine::Node& parent,
                                           const std::string& name);
};

}  // namespace kuji::content_check
