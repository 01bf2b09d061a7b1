#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace engine {
class Object;
class Resources;
}  // namespace engine

namespace kuji::content_check {

class ContentReport;

// A content tree loaded the way the game loads it, into a headless engine of its own: the layer
// table, every asset through the resource root, every sound through the audio library, and the
// scene with its creation steps. Every problem met on the way goes to the report.
class LoadedContent {
public:
    static constexpr const char* kScenePath = "Scene";
    static constexpr const char* kPhysicsFile = "Physics.json";

    explicit LoadedContent(std::filesystem::path root);
    ~LoadedContent();
    LoadedContent(const LoadedContent&) = delete;
    LoadedContent& operator=(const LoadedContent&) = delete;

    void Load(ContentReport& report);

    engine::Engine& GetEngine() { return *engine_; }
    engine::Resources& GetResources();
    const std::filesystem::path& Root() const { return root_; }

    // "content/Maps/Map3.json" for "Maps/Map3", as content errors name files.
    std::string FileOf(std::string_view path) const;
    // Every resource path under the root, sorted.
    const std::vector<std::string>& Paths() const { return paths_; }
    std::vector<std::string> PathsUnder(std::string_view folder) const;  // "Characters" -> "Characters/..."
    // The asset at `path` when it loaded, else null.
    engine::Object* Asset(std::string_view path) const;
    // The resource path of a loaded asset, or "".
    std::string PathOf(const engine::Object* asset) const;
    // The parsed file at `path` (comments allowed), or null when it does not parse.
    const nlohmann::json* Document(std::string_view path) const;

    bool HasScene() const { return sceneLoaded_; }
    const nlohmann::json* SceneDocument() const { return Document(kScenePath); }
    std::string SceneFile() const { return FileOf(kScenePath); }
    template <class T>
    std::vector<T*> SceneComponents() const {
        return engine_->GetScene().FindComponents<T>(true);
    }
    // Loaded prefab templates by resource path.
    std::vector<std::pair<std::string, engine::Node*>> Prefabs() const;

private:
    void LoadLayers(ContentReport& report);
    void LoadAssets(ContentReport& report);
    void LoadSounds(ContentReport& report);
    void LoadScene(ContentReport& report);
    bool IsSceneFile(const std::string& path) const;

    std::filesystem::path root_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> paths_;
    std::map<std::string, engine::Object*, std::less<>> assets_;
    mutable std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> documents_;
    bool sceneLoaded_ = false;
};

}  // namespace kuji::content_check
