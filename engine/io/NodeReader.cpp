/*
 * Turns parsed JSON into detached node trees by recursion. Read makes a plain node or clones a
 * prefab, then applies the node's own fields, the overrides, the components and the children, in
 * that order. Errors have two weights: Fail marks the whole reader broken, while a plain context
 * error drops one value or entry and the rest still loads. The node count, the broken flag and the
 * record of overridden fields last for the reader's lifetime. A tree can come back non-null and
 * still be unusable, so callers check Broken as well.
 */
#include "engine/io/NodeReader.h"

#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/core/Layers.h"

namespace engine {
namespace {

// Counts the node itself and everything below it, so a root with two leaf children gives 3.
// MakeInstance charges this against the node limit before it copies a prefab.
size_t TreeSize(const Node& node) {
    size_t size = 1;
    for (size_t i = 0; i < node.ChildCount(); ++i) size += TreeSize(*node.Child(i));
    return size;
}

// Given to plain children, whose own "name" field can then replace it; a child made from a prefab
// is not given it.
const char* const kChildDefaultName = "Node";

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string LayerList() {
    std::string list;
    for (const std::string& name : Layers::Names()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The first component on `node` of `type` or a type derived from it.
Component* FindComponentOfType(const Node& node, const TypeInfo& type) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* component = node.ComponentAt(i);
        const TypeInfo* own = component->Type();
        if (own && own->IsA(type)) return component;
    }
    return nullptr;
}

}  // namespace

NodeReader::NodeReader(LoadContext& context, Hooks hooks) : context_(context), hooks_(std::move(hooks)) {}

std::unique_ptr<Node> NodeReader::ReadFileRoot(const Json& json, const std::string& defaultName) {
    return Read(json, "", defaultName, 0, true);
}

std::unique_ptr<Node> NodeReader::ReadNode(const Json& json, const std::string& jsonPath,
                                           const std::string& defaultName) {
    return Read(json, jsonPath, defaultName, 0, false);
}

// The flag is never cleared, and reading goes on with the remaining nodes, so one pass can collect
// further errors.
void NodeReader::Fail(const std::string& jsonPath, const std::string& message) {
    context_.Error(jsonPath, message);
    broken_ = true;
}

std::unique_ptr<Node> NodeReader::Read(const Json& json, const std::string& path,
                                       const std::string& defaultName, int depth, bool fileRoot) {
    if (!json.is_object()) {
        std::string message = "expected a node (an object), got " + DescribeJson(json);
        if (fileRoot)
            Fail(path, message);
        else
            context_.Error(path, message);  // that child is left out; the rest still loads
        return nullptr;
    }
    // The root has depth 0 and each level of children adds 1, so depth 128 is still read and 129
    // is refused. This bounds the recursion between Read and ReadChildren.
    if (depth > kMaxDepth) {
        Fail(path, "nodes nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }

    const bool instance = json.contains("prefab");
    if (!instance && !CountNodes(1, path)) return nullptr;
    std::unique_ptr<Node> node = instance ? MakeInstance(json, path) : Node::CreateDetached(defaultName);
    if (!node) return nullptr;
    // A root built on another prefab takes its own file's name instead of the base's. This comes
    // before the field loop so that an explicit "name" still wins.
    if (instance && fileRoot) node->SetName(defaultName);
    if (fileRoot && hooks_.rootCreated) hooks_.rootCreated(*node);

    // Only simple fields are applied here. Overrides, components and children wait until after the
    // loop, so their order does not depend on the order of keys in the file.
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key == "components" || key == "children" || key == "prefab") continue;
        if (key == "kind" && fileRoot) continue;
        std::string fieldPath = JoinPath(path, key);
        if (key == "overrides") {
            if (!instance) context_.Error(fieldPath, "overrides need a \"prefab\" to apply to");
            continue;
        }
        if (!ApplyNodeField(*node, key, it.value(), fieldPath))
            context_.Error(fieldPath, "unknown field of a node");
    }
    // Overrides go first so that their paths and component names match only what the prefab
    // brought, not the components and children this entry adds below. "prefab" is known to be a
    // string here, as MakeInstance gives null for anything else.
    if (instance && json.contains("overrides"))
        ApplyOverrides(*node, json["overrides"], JoinPath(path, "overrides"),
                       json["prefab"].get<std::string>());
    if (json.contains("components")) ReadComponents(*node, json["components"], JoinPath(path, "components"));
    if (json.contains("children"))
        ReadChildren(*node, json["children"], JoinPath(path, "children"), depth + 1);
    return node;
}

// Loads the template through the hook, checks the node limit, then copies it. The caller gets a
// copy of its own, so overrides and added children leave the shared template as it was. Each
// failure here breaks the whole file, since the node cannot be built without its base.
std::unique_ptr<Node> NodeReader::MakeInstance(const Json& json, const std::string& path) {
    const Json& prefab = json["prefab"];
    std::string prefabPath = JoinPath(path, "prefab");
    if (!prefab.is_string()) {
        Fail(prefabPath, "expected a resource path like \"Folder/Name\", got " + DescribeJson(prefab));
        return nullptr;
    }
    std::string target = prefab.get<std::string>();
    std::string error;
    const Node* base = hooks_.loadPrefab ? hooks_.loadPrefab(target, error) : nullptr;
    if (!base) {
        Fail(prefabPath, error.empty() ? "no prefab at " + Quoted(target) : error);
        return nullptr;
    }
    if (!CountNodes(TreeSize(*base), prefabPath)) return nullptr;
    return Scene::CloneDetached(*base);
}

// The total grows even when the limit is passed, which is how later calls know that the error was
// given. With 65530 nodes made, a count of 6 is accepted, reaching exactly 65536; a count of 10
// gives 65540 and one error, and later calls return false quietly.
bool NodeReader::CountNodes(size_t count, const std::string& path) {
    const bool saidAlready = nodesMade_ > kMaxNodes;
    nodesMade_ += count;
    if (nodesMade_ <= kMaxNodes) return true;
    if (!saidAlready) Fail(path, "the file makes more than " + std::to_string(kMaxNodes) + " nodes");
    return false;
}

// Shared by nodes and overrides. Each value starts as the node's current one, so whatever the
// codec leaves untouched keeps its setting. False means only that the key is unknown, not that a
// value was bad: an unusable layer still returns true.
bool NodeReader::ApplyNodeField(Node& node, const std::string& key, const Json& value,
                                const std::string& path) {
    if (key == "name" || key == "tag") {
        std::string text = key == "name" ? node.Name() : node.Tag();
        FieldCodec<std::string>::Read(value, text, context_, path);
        if (key == "name")
            node.SetName(std::move(text));
        else
            node.SetTag(std::move(text));
    } else if (key == "layer") {
        ReadLayer(node, value, path);
    } else if (key == "active") {
        bool active = node.ActiveSelf();
        FieldCodec<bool>::Read(value, active, context_, path);
        node.SetActive(active);
    } else if (key == "position") {
        Vec3 position = node.LocalPosition();
        FieldCodec<Vec3>::Read(value, position, context_, path);
        node.SetLocalPosition(position);
    } else if (key == "rotation") {
        Quat rotation = node.LocalRotation();
        FieldCodec<Quat>::Read(value, rotation, context_, path);
        node.SetLocalRotation(rotation);
    } else if (key == "scale") {
        Vec3 scale = node.LocalScale();
        FieldCodec<Vec3>::Read(value, scale, context_, path);
        node.SetLocalScale(scale);
    } else {
        return false;
    }
    return true;
}

void NodeReader::ReadLayer(Node& node, const Json& value, const std::string& path) {
    int index = value.is_string() ? Layers::NameToLayer(value.get<std::string>()) : -1;
    // When the hook returns true it has dealt with the missing layer table itself, so this node
    // adds no error of its own. The node keeps its layer in either case.
    if (index < 0 && context_.layerTableMissing &&
        context_.layerTableMissing(value.is_string() ? value.get<std::string>() : value.dump()))
        return;
    if (index < 0) {
        context_.Error(path,
                       "expected a layer name (one of " + LayerList() + "), got " + DescribeJson(value));
        return;
    }
    node.SetLayer(index);
}

// Entries apply in array order, so when two of them set the same node field, such as "position",
// the later one wins. A bad entry is skipped and the others still apply.
void NodeReader::ApplyOverrides(Node& instance, const Json& overrides, const std::string& path,
                                const std::string& prefab) {
    if (!overrides.is_array()) {
        context_.Error(path, "expected an array of overrides, got " + DescribeJson(overrides));
        return;
    }
    for (size_t i = 0; i < overrides.size(); ++i)
        ApplyOverride(instance, overrides[i], JoinPath(path, i), prefab);
}

void NodeReader::ApplyOverride(Node& instance, const Json& entry, const std::string& path,
                               const std::string& prefab) {
    if (!entry.is_object()) {
        context_.Error(
            path, "expected an override ({\"path\": \"Node/In/Prefab\", ...}), got " + DescribeJson(entry));
        return;
    }
    auto pathEntry = entry.find("path");
    if (pathEntry == entry.end() || !pathEntry->is_string()) {
        std::string where = pathEntry == entry.end() ? path : JoinPath(path, "path");
        std::string got = pathEntry == entry.end() ? "nothing" : DescribeJson(*pathEntry);
        context_.Error(where, "expected a \"path\" naming a node of the prefab, got " + got);
        return;
    }
    std::string nodePath = pathEntry->get<std::string>();
    Node* target = instance.Find(nodePath);
    if (!target) {
        context_.Error(JoinPath(path, "path"),
                       "no node " + Quoted(nodePath) + " in prefab " + Quoted(prefab));
        return;
    }

    Component* component = nullptr;
    // Kept apart from `component` to tell two cases below: no component named, which is an error
    // for "fields", and one named but not found, where the error is already given and the fields
    // are skipped quietly.
    bool componentNamed = entry.contains("component");
    if (componentNamed) {
        const Json& name = entry["component"];
        std::string componentPath = JoinPath(path, "component");
        const TypeInfo* type = name.is_string() ? TypeRegistry::Find(name.get<std::string>()) : nullptr;
        if (!name.is_string())
            context_.Error(componentPath, "expected a component type name, got " + DescribeJson(name));
        else if (!type)
            context_.Error(componentPath, "unknown component type " + DescribeJson(name));
        else if (!(component = FindComponentOfType(*target, *type)))
            context_.Error(componentPath,
                           "no " + type->Name() + " on " +
                               (nodePath.empty() ? "the prefab's root" : "node " + Quoted(nodePath)));
    }

    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        std::string fieldPath = JoinPath(path, key);
        if (key == "path" || key == "component") continue;
        if (key == "fields") {
            if (!componentNamed) {
                context_.Error(fieldPath, "fields need a \"component\" to apply to");
            } else if (!it.value().is_object()) {
                context_.Error(fieldPath, "expected an object of fields, got " + DescribeJson(it.value()));
            } else if (component) {
                ReadOverrideFields(*component, it.value(), fieldPath);
            }
            continue;
        }
        if (!ApplyNodeField(*target, key, it.value(), fieldPath))
            context_.Error(fieldPath, "unknown field of an override");
    }
}

// Records each field by component and name, together with the place that set it. The first use of
// a name is noted for later checks; a repeat is reported with the earlier place and left out of
// `fresh`. The component's address is part of the key, so two copies of one prefab can each
// override the same field.
void NodeReader::ReadOverrideFields(Component& component, const Json& fields, const std::string& path) {
    Json fresh = Json::object();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        std::string fieldPath = JoinPath(path, it.key());
        auto [entry, added] = overridden_.try_emplace({&component, it.key()}, fieldPath);
        if (!added)
            context_.Error(fieldPath, "already overridden at " + entry->second);
        else if (it.key() != "enabled")
            fresh[it.key()] = it.value();
    }
    component.Type()->ReadFields(component, fresh, context_, path, false);
    ReadEnabled(component, fields, path);
}

void NodeReader::ReadComponents(Node& node, const Json& list, const std::string& path) {
    if (!list.is_array()) {
        context_.Error(path, "expected an array of components, got " + DescribeJson(list));
        return;
    }
    // The list is refused whole: 257 entries add no component at all, not the first 256.
    if (list.size() > kMaxComponents) {
        context_.Error(path, "a node holds at most " + std::to_string(kMaxComponents) + " components, got " +
                                 std::to_string(list.size()));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) ReadComponent(node, list[i], JoinPath(path, i));
}

void NodeReader::ReadComponent(Node& node, const Json& entry, const std::string& path) {
    if (!entry.is_object()) {
        context_.Error(path,
                       "expected a component ({\"type\": \"TypeName\", ...}), got " + DescribeJson(entry));
        return;
    }
    auto typeEntry = entry.find("type");
    if (typeEntry == entry.end() || !typeEntry->is_string()) {
        std::string where = typeEntry == entry.end() ? path : JoinPath(path, "type");
        std::string got = typeEntry == entry.end() ? "nothing" : DescribeJson(*typeEntry);
        context_.Error(where, "expected a component type name in \"type\", got " + got);
        return;
    }
    const TypeInfo* type = TypeRegistry::Find(typeEntry->get<std::string>());
    if (!type) {
        context_.Error(JoinPath(path, "type"), "unknown component type " + DescribeJson(*typeEntry));
        return;
    }
    if (!type->CanCreate()) {
        context_.Error(JoinPath(path, "type"), type->Name() + " cannot be created from content (abstract)");
        return;
    }
    // Nothing is added to the node until the type is known and can be created, so the failures
    // above leave no half-made component behind.
    Component* component = node.AddComponent(type->Create());
    type->ReadFields(*component, entry, context_, path);
    ReadEnabled(*component, entry, path);
}

// An absent "enabled" keeps the current state, so an override that sets other fields does not
// switch a disabled component back on.
void NodeReader::ReadEnabled(Component& component, const Json& fields, const std::string& path) {
    auto enabled = fields.find("enabled");
    if (enabled == fields.end()) return;
    bool value = component.Enabled();
    FieldCodec<bool>::Read(*enabled, value, context_, JoinPath(path, "enabled"));
    component.SetEnabled(value);
}

void NodeReader::ReadChildren(Node& node, const Json& list, const std::string& path, int depth) {
    if (!list.is_array()) {
        context_.Error(path, "expected an array of nodes, got " + DescribeJson(list));
        return;
    }
    if (list.size() > kMaxChildren) {
        context_.Error(path, "a node holds at most " + std::to_string(kMaxChildren) + " children, got " +
                                 std::to_string(list.size()));
        return;
    }
    // `depth` is already the children's own. A child that gives null is left out, but paths use
    // the index in the JSON list, so after a dropped entry 0 the next node still reports as entry
    // 1.
    for (size_t i = 0; i < list.size(); ++i)
        if (std::unique_ptr<Node> child = Read(list[i], JoinPath(path, i), kChildDefaultName, depth, false))
            node.AdoptChild(std::move(child));
}

}  // namespace engine
