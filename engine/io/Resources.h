#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ContentError.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace engine {

class Engine;
class LoadContext;
class Scene;

// The resource root (content/): assets by resource path, loaded once and kept until Clear or
// destruction. A prefab asset is its template's root node, detached and never in the scene;
// copy it with Instantiate. Other kinds of files load through AssetKinds.
//
// The running game reaches it as an engine module, engine.GetSystem<Resources>(), so there is
// one per engine and it goes away with the engine after the scene; tools and tests may also make
// one on its own with a root of their choice.
class Resources : public EngineSystem {
public:
    struct NamedAsset {
        std::string name;  // the file's name without ".json"
        Object* asset;
    };

    explicit Resources(Engine& engine);  // root: "content" in the working directory until SetRoot
    explicit Resources(const std::filesystem::path& root);
    ~Resources() override;

    // Sets the resource root and forgets every loaded asset.
    void SetRoot(const std::filesystem::path& root);
    const std::filesystem::path& Root() const { return root_; }
    // The root's folder name as content errors show it ("content").
    const std::string& RootName() const { return rootName_; }

    // The asset at "Folder/Name" (the file Folder/Name.json), or null: no such file, a path that
    // is not allowed (logged), or a file that did not load (logged). Results are kept.
    Object* Load(std::string_view path);
    // The asset as T: a component type gives that component of a prefab's root.
    template <class T>
    T* Load(std::string_view path) {
        return As<T>(Load(path));
    }

    // Every asset directly in `folder` that loads, sorted by name.
    std::vector<NamedAsset> LoadAll(std::string_view folder);
    template <class T>
    std::vector<std::pair<std::string, T*>> LoadAll(std::string_view folder);

    // Resource paths of the .json files in `folder` ("" for the root), and with `recursive` in
    // its subfolders too (symbolic links to folders are not followed), sorted.
    std::vector<std::string> ListPaths(std::string_view folder, bool recursive = false);

    // Reads a scene file ({"roots": [node, ...]}), links references across its roots, then moves
    // the roots into `scene` in order, so that creation steps run once everything is linked.
    // Returns the roots placed (roots that could not be built are left out and logged).
    std::vector<Node*> LoadScene(std::string_view path, Scene& scene);
    // The same into the engine's scene (only for the engine's own instance).
    std::vector<Node*> LoadScene(std::string_view path = "Scene");

    // Content errors of the last Load, LoadAll or LoadScene call (nested loads included), and
    // every one since the last Clear. Each is also written to the log as it is found.
    const std::vector<ContentError>& Errors() const { return lastErrors_; }
    const std::vector<ContentError>& AllErrors() const { return allErrors_; }

    // Destroys every loaded asset; references to them read empty.
    void Clear();
    // Destroys the asset at `path` if it is loaded, so that the next Load reads its file again;
    // references to it read empty. Copies made from it stay whole. False when it was not loaded
    // or a load is under way (a file being read may point at it).
    bool Unload(std::string_view path);
    size_t LoadedCount() const;

    template <class T>
    static T* As(Object* asset) {
        if constexpr (std::is_base_of_v<Component, T>) {
            auto* node = dynamic_cast<Node*>(asset);
            return node ? node->GetComponent<T>() : nullptr;
        } else {
            return dynamic_cast<T*>(asset);
        }
    }

private:
    static constexpr size_t kMaxNesting = 64;  // files loading one another at once

    enum class Status { Loaded, Missing, Failed, BadPath, Cycle };
    struct Entry {
        Status status = Status::Missing;
        std::unique_ptr<Object> asset;
        std::string problem;  // for BadPath
    };
    struct Outcome {
        Status status;
        Object* asset;
        std::string problem;  // BadPath: why; Cycle: the chain "A -> B -> A"
    };
    class CallScope;

    Outcome Find(const std::string& path, bool needComplete);
    Entry LoadFile(const std::string& path);
    const Node* LoadBase(const std::string& path, std::string& error);  // a finished prefab template
    std::unique_ptr<Object> LoadPrefab(const std::string& path, const nlohmann::json& document,
                                       LoadContext& context);
    std::string ResolveFile(const std::string& path, std::filesystem::path& file, bool& exists) const;
    bool InsideRoot(const std::filesystem::path& real) const;
    std::string CycleText(const std::string& path) const;
    static std::string Describe(const Outcome& outcome, const std::string& path, const char* what);
    void InitContext(LoadContext& context, const std::string& file);
    bool CheckRoot();
    void Report(std::vector<ContentError> errors);
    void ReportPathError(const std::string& problem);
    std::string DisplayFile(std::string_view path) const;

    Engine* engine_ = nullptr;
    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    std::string rootName_;
    std::map<std::string, Entry, std::less<>> cache_;
    std::vector<std::string> loading_;                       // files being read, outermost first
    std::map<std::string, Object*, std::less<>> announced_;  // their assets, once they exist
    std::vector<ContentError> lastErrors_;
    std::vector<ContentError> allErrors_;
    int callDepth_ = 0;
    bool rootReported_ = false;
    bool physicsMissing_ = false;  // the root has no Physics.json: layer names cannot resolve
    bool physicsMissingReported_ = false;
    int depthLimitHits_ = 0;
};

template <class T>
std::vector<std::pair<std::string, T*>> Resources::LoadAll(std::string_view folder) {
    std::vector<std::pair<std::string, T*>> typed;
    for (NamedAsset& entry : LoadAll(folder))
        if (T* asset = As<T>(entry.asset)) typed.emplace_back(std::move(entry.name), asset);
    return typed;
}

}  // namespace engine
