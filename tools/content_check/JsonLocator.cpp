/*
 * Works back from a loaded object to its place in the JSON it was written in. Nodes are matched by
 * name, walking down from the scene's roots, and a component by its type and its rank among the
 * components of that type on its node. States are matched by name, clip events by operation and
 * time. A lookup that finds no match gives an empty path, which SceneComponentOrNode replaces with
 * a description in words.
 */
#include "tools/content_check/JsonLocator.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"

namespace kuji::content_check {

using Json = nlohmann::json;

std::string JsonLocator::NodePath(const engine::Node& node) {
    std::string path = node.Name();
    for (const engine::Node* parent = node.Parent(); parent; parent = parent->Parent())
        path = parent->Name() + "/" + path;
    return path;
}

std::string JsonLocator::NameOf(const Json& node) {
    if (node.contains("name") && node["name"].is_string()) return node["name"].get<std::string>();
    if (node.contains("prefab") && node["prefab"].is_string()) {
        std::string prefab = node["prefab"].get<std::string>();
        // The last segment names an unnamed instance: "Prefabs/Dog" gives "Dog". Without a slash,
        // rfind gives npos, and adding 1 wraps to 0, which keeps the whole string.
        return prefab.substr(prefab.rfind('/') + 1);
    }
    return "Node";
}

std::string JsonLocator::ComponentIn(const Json& node, const std::string& nodePath,
                                     const engine::Component& component) {
    // Components of a prefab instance's base come before the instance's own: positions are unknown.
    if (!node.is_object() || node.contains("prefab") || !node.contains("components") ||
        !node["components"].is_array() || !component.Type())
        return {};
    const std::string& type = component.Type()->Name();
    const engine::Node* owner = component.GetNode();
    // The rank is the number of components of the same type that stand before this one on the
    // node. Counting within one type keeps the match independent of components of other types.
    int rank = 0;
    for (size_t i = 0; owner && i < owner->ComponentCount(); ++i) {
        const engine::Component* other = owner->ComponentAt(i);
        if (other == &component) break;
        if (other->Type() && other->Type()->Name() == type) ++rank;
    }
    const Json& components = node["components"];
    for (size_t i = 0; i < components.size(); ++i) {
        const Json& entry = components[i];
        // The rank drops only on entries of the right type, because && stops earlier for the
        // others. With types A, B, A, the second A has rank 1: entry 0 lowers it to 0, entry 1 is
        // passed over and entry 2 matches, giving "/components/2".
        if (entry.is_object() && entry.value("type", std::string()) == type && rank-- == 0)
            return nodePath + "/components/" + std::to_string(i);
    }
    return {};
}

std::string JsonLocator::SceneComponent(const Json& scene, const engine::Component& component) {
    const engine::Node* node = component.GetNode();
    if (!node || !scene.is_object() || !scene.contains("roots") || !scene["roots"].is_array()) return {};
    std::vector<const engine::Node*> chain;
    // Each parent goes in at the front, so the chain runs from the root down to the node, the
    // order in which the file nests them.
    for (const engine::Node* at = node; at; at = at->Parent()) chain.insert(chain.begin(), at);
    const Json* current = &scene;
    std::string path;
    const char* member = "roots";
    for (const engine::Node* link : chain) {
        if (!current->is_object() || !current->contains(member) || !(*current)[member].is_array()) return {};
        const Json& list = (*current)[member];
        const Json* next = nullptr;
        for (size_t i = 0; i < list.size() && !next; ++i)
            if (list[i].is_object() && NameOf(list[i]) == link->Name()) {
                next = &list[i];
                path += "/" + std::string(member) + "/" + std::to_string(i);
            }
        if (!next) return {};
        current = next;
        // Only the first step looks in "roots"; below it, nodes are nested under "children".
        member = "children";
    }
    return ComponentIn(*current, path, component);
}

std::string JsonLocator::SceneComponentOrNode(const Json* scene, const engine::Component& component) {
    std::string path = scene ? SceneComponent(*scene, component) : "";
    if (!path.empty()) return path;
    std::string type = component.Type() ? component.Type()->Name() : "component";
    return "(" + type + " on \"" + NodePath(*component.GetNode()) + "\")";
}

std::string JsonLocator::PrefabComponent(const Json& prefab, const engine::Component& component) {
    // The file's top object is the root node itself, so the path starts empty and the result
    // begins with "/components".
    return ComponentIn(prefab, "", component);
}

std::string JsonLocator::ControllerState(const Json& controller, const std::string& state) {
    if (!controller.is_object() || !controller.contains("states") || !controller["states"].is_array()) return {};
    const Json& states = controller["states"];
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].is_object() && states[i].value("name", std::string()) == state)
            return "/states/" + std::to_string(i);
    return {};
}

std::string JsonLocator::ClipEvent(const Json& clip, const engine::AnimationEvent& event) {
    if (!clip.is_object() || !clip.contains("events") || !clip["events"].is_array()) return {};
    const Json& events = clip["events"];
    for (size_t i = 0; i < events.size(); ++i) {
        const Json& entry = events[i];
        if (!entry.is_object() || entry.value("operation", std::string()) != event.operation) continue;
        if (!entry.contains("time") || !entry["time"].is_number()) continue;
        // Times are floats, so they are compared with a small tolerance instead of exactly.
        if (std::fabs(entry["time"].get<float>() - event.time) < 1e-6f) return "/events/" + std::to_string(i);
    }
    return {};
}

}  // namespace kuji::content_check
