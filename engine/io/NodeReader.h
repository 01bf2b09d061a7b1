#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Builds detached node trees from the prefab format of one content file: node fields,
// components with their serialised fields, children, and instances of other prefabs with
// overrides. Problems go to the file's LoadContext; references inside the file are left to
// the caller's LoadContext::LinkDeferred once every tree of the file exists.
class NodeReader {
public:
    static constexpr int kMaxDepth = 128;  // nodes nested deeper than this are refused
    static constexpr size_t kMaxChildren = 4096;  // per node
    static constexpr size_t kMaxComponents = 256;  // per node
    static constexpr size_t kMaxNodes = 65536;     // per reader, prefab copies included

    struct Hooks {
        // A complete prefab template for {"prefab": path}; null with `error` set when there is none.
        std::function<const Node*(const std::string& path, std::string& error)> loadPrefab;
        // Called as soon as the file's root node exists, before its fields and children are read.
        std::function<void(Node&)> rootCreated;
    };

    NodeReader(LoadContext& context, Hooks hooks);

    // The root of a prefab file ("kind" allowed); unnamed roots take `defaultName`.
    std::unique_ptr<Node> ReadFileRoot(const Json& json, const std::string& defaultName);
    // Any node at `jsonPath`; null when it cannot be built (see Broken).
    std::unique_ptr<Node> ReadNode(const Json& json, const std::string& jsonPath,
                                   const std::string& defaultName);

    // True once a node could not be built (a prefab base missing, cyclic or broken, a node that is
    // not an object, nesting too deep): the file does not load as a whole.
    bool Broken() const { return broken_; }

private:
    std::unique_ptr<Node> Read(const Json& json, const std::string& jsonPath, const std::string& defaultName,
                               int depth, bool fileRoot);
    std::unique_ptr<Node> MakeInstance(const Json& json, const std::string& jsonPath);
    bool ApplyNodeField(Node& node, const std::string& key, const Json& value, const std::string& path);
    void ReadLayer(Node& node, const Json& value, const std::string& path);
    void ApplyOverrides(Node& instance, const Json& overrides, const std::string& path,
                        const std::string& prefab);
    void ApplyOverride(Node& instance, const Json& entry, const std::string& path, const std::string& prefab);
    void ReadComponents(Node& node, const Json& list, const std::string& path);
    void ReadComponent(Node& node, const Json& entry, const std::string& path);
    void ReadEnabled(Component& component, const Json& fields, const std::string& path);
    void ReadOverrideFields(Component& component, const Json& fields, const std::string& path);
    void ReadChildren(Node& node, const Json& list, const std::string& path, int depth);
    // Adds `count` to the nodes this reader made; past kMaxNodes the file fails at `path`.
    bool CountNodes(size_t count, const std::string& path);
    void Fail(const std::string& jsonPath, const std::string& message);

    LoadContext& context_;
    Hooks hooks_;
    bool broken_ = false;
    size_t nodesMade_ = 0;
    // Fields already set by an override of this file, with where: a field is set once, so that
    // references waiting to be linked never point into a value that was replaced.
    std::map<std::pair<const Component*, std::string>, std::string> overridden_;
};

}  // namespace engine
