#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class Component;
class Node;
struct AnimationEvent;
}  // namespace engine

namespace kuji::content_check {

// Finds where a loaded object was written in its file, so that a finding can name the JSON path.
// Every lookup answers "" when the object cannot be told apart there (it comes from a prefab
// instance's base, or the file does not hold it).
class JsonLocator {
public:
    // "Game/Catalogue": the node's names from its root.
    static std::string NodePath(const engine::Node& node);
    // "/roots/0/components/2" in a scene file ({"roots": [...]}).
    static std::string SceneComponent(const nlohmann::json& scene, const engine::Component& component);
    // The same, or "(ResourcesManager on \"Game/Catalogue\")" when the scene file cannot tell it
    // apart, so that a finding still says where to look.
    static std::string SceneComponentOrNode(const nlohmann::json* scene, const engine::Component& component);
    // "/components/1" of a component on the root node of a prefab file.
    static std::string PrefabComponent(const nlohmann::json& prefab, const engine::Component& component);
    // "/states/3" of the state named `state` in an animator controller file.
    static std::string ControllerState(const nlohmann::json& controller, const std::string& state);
    // "/events/4" of the event in a clip object (a clip file, or a clip written inside a state).
    static std::string ClipEvent(const nlohmann::json& clip, const engine::AnimationEvent& event);

private:
    static std::string NameOf(const nlohmann::json& node);
    static std::string ComponentIn(const nlohmann::json& node, const std::string& nodePath,
                                   const engine::Component& component);
};

}  // namespace kuji::content_check
