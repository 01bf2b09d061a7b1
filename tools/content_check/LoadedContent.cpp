/*
 * Builds an engine over one content folder, loads what the folder holds and keeps the results for
 * the checks to query. Load has to run before Paths, PathsUnder, Asset, PathOf, Prefabs or
 * HasScene give useful answers, since they read what it filled in. Document works without it,
 * parsing a file on first request and caching the outcome. The singleton registry, the audio
 * library and the layer table belong to the process, not to the object, so two instances alive
 * together would disturb each other.
 */
#include "tools/content_check/LoadedContent.h"

#include <algorithm>
#include <set>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/io/JsonFile.h"
#include "engine/io/ResourcePath.h"
#include "engine/io/Resources.h"
#include "game/framework/VDBehaviour.h"
#include "tools/content_check/ContentReport.h"
#include "tools/content_check/PhysicsSettings.h"

namespace kuji::content_check {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

LoadedContent::LoadedContent(std::filesystem::path root) : root_(std::move(root)) {
    // The registry of game singletons is process-wide: a previous check must not leak into this one.
    VDBehaviour::ClearRegistry();
    engine_ = std::make_unique<engine::Engine>();
    engine_->GetSystem<engine::Resources>().SetRoot(root_);
    engine::AudioLibrary::SetContentRoot(root_.string());
    engine::AudioLibrary::Clear();
}

LoadedContent::~LoadedContent() {
    // The engine is destroyed explicitly, because as a member it would otherwise outlive this body
    // and be torn down after the registry and the audio library were emptied.
    engine_.reset();
    VDBehaviour::ClearRegistry();
    engine::AudioLibrary::Clear();
}

engine::Resources& LoadedContent::GetResources() { return engine_->GetSystem<engine::Resources>(); }

// Only builds the name and never looks at the disk, so it also serves for files that are missing.
std::string LoadedContent::FileOf(std::string_view path) const {
    return engine_->GetSystem<engine::Resources>().RootName() + "/" + std::string(path) + ".json";
}

void LoadedContent::Load(ContentReport& report) {
    std::error_code error;
    if (!std::filesystem::is_directory(root_, error)) {
        report.AddError(root_.string(), "", "not a folder: there is no content to check");
        return;
    }
    // The order matters: prefabs use layer names, so the table comes before the assets, and
    // LoadSounds picks its files from the path list that LoadAssets fills.
    LoadLayers(report);
    LoadAssets(report);
    LoadSounds(report);
    LoadScene(report);
}

void LoadedContent::LoadLayers(ContentReport& report) {
    for (const engine::ContentError& error : PhysicsSettings::Load(root_, GetResources().RootName()))
        report.AddContentError(error);
}

bool LoadedContent::IsSceneFile(const std::string& path) const {
    // A file that does not parse gives a null document and counts as no scene, so LoadAssets still
    // hands it to the resource loader, whose errors reach the report.
    const nlohmann::json* document = Document(path);
    return document && document->is_object() && document->contains("roots") && !document->contains("kind");
}

void LoadedContent::LoadAssets(ContentReport& report) {
    engine::Resources& resources = GetResources();
    paths_ = resources.ListPaths("", true);
    for (const engine::ContentError& error : resources.Errors()) report.AddContentError(error);
    for (const std::string& path : paths_) {
        // The physics settings have a reader of their own; scenes load as scenes.
        if (path + ".json" == kPhysicsFile || IsSceneFile(path)) continue;
        engine::Object* asset = resources.Load(path);
        for (const engine::ContentError& error : resources.Errors()) report.AddContentError(error);
        // Only assets that loaded are stored, so a null from Asset covers both a failed file and
        // an unknown path.
        if (asset) assets_[path] = asset;
    }
}

void LoadedContent::LoadSounds(ContentReport& report) {
    const std::string rootName = GetResources().RootName();
    for (const std::string& path : PathsUnder("Sounds")) {
        engine::AudioLibrary::Load(path);
        // Each error is copied because its file name may change: under a root folder named demo,
        // "content/Sounds/a.json" becomes "demo/Sounds/a.json", as substr(7) keeps the slash.
        for (engine::ContentError error : engine::AudioLibrary::LastErrors()) {
            // The audio library names files from "content/" whatever the root's folder is called.
            if (StartsWith(error.file, "content/")) error.file = rootName + error.file.substr(7);
            report.AddContentError(error);
        }
    }
}

void LoadedContent::LoadScene(ContentReport& report) {
    std::error_code error;
    if (!std::filesystem::exists(root_ / (std::string(kScenePath) + ".json"), error)) {
        report.AddError(SceneFile(), "", "missing: the game loads its one scene from this file");
        return;
    }
    engine::Resources& resources = GetResources();
    // Remembers where the log stands, so that only lines written while the scene loads are
    // examined below.
    size_t logged = engine::Log::Lines().size();
    resources.LoadScene(kScenePath);
    std::set<std::string> contentErrors;
    for (const engine::ContentError& found : resources.Errors()) {
        report.AddContentError(found);
        // The text is kept because the engine log repeats content errors: a log line with the same
        // text is skipped below instead of being reported twice.
        contentErrors.insert(found.ToString());
    }
    // One root node is enough, so a scene that loaded with errors still counts and gets checked.
    sceneLoaded_ = !engine_->GetScene().Roots().empty();
    // Creation steps that log an error (a missing table, a missing template) are content faults too.
    const auto& lines = engine::Log::Lines();
    // The min keeps the start index within the log should it be shorter now than before the load.
    for (size_t i = std::min(logged, lines.size()); i < lines.size(); ++i)
        if (lines[i].level == engine::Log::Level::Error && !contentErrors.count(lines[i].text))
            report.AddError(SceneFile(), "", "the scene logs an error when it starts: " + lines[i].text);
}

std::vector<std::string> LoadedContent::PathsUnder(std::string_view folder) const {
    std::vector<std::string> under;
    // The slash keeps sibling folders apart: "Sounds" matches "Sounds/Effects/a" but not
    // "SoundsOld/a". Files in deeper subfolders are included.
    std::string prefix = std::string(folder) + "/";
    for (const std::string& path : paths_)
        if (StartsWith(path, prefix)) under.push_back(path);
    return under;
}

engine::Object* LoadedContent::Asset(std::string_view path) const {
    auto found = assets_.find(path);
    return found == assets_.end() ? nullptr : found->second;
}

std::string LoadedContent::PathOf(const engine::Object* asset) const {
    for (const auto& [path, loaded] : assets_)
        if (loaded == asset) return path;
    return {};
}

const nlohmann::json* LoadedContent::Document(std::string_view path) const {
    auto found = documents_.find(path);
    // A stored null is a valid answer too: a file that is missing or broken is tried once and then
    // stays null.
    if (found != documents_.end()) return found->second.get();
    auto document = std::make_unique<nlohmann::json>();
    // Through the root's real-path check, as the game reads it.
    std::error_code error;
    std::filesystem::path file;
    bool exists = false;
    std::string problem = engine::ResourcePath::RealFile(std::filesystem::canonical(root_, error), path, file, exists);
    if (problem.empty() && exists) problem = engine::JsonFile::Read(file, *document);
    if (!problem.empty() || !exists) document.reset();
    // The map owns the document and entries are never removed, so the returned pointer stays valid
    // as long as this object does.
    return documents_.emplace(std::string(path), std::move(document)).first->second.get();
}

std::vector<std::pair<std::string, engine::Node*>> LoadedContent::Prefabs() const {
    std::vector<std::pair<std::string, engine::Node*>> prefabs;
    for (const auto& [path, asset] : assets_)
        if (auto* node = dynamic_cast<engine::Node*>(asset)) prefabs.emplace_back(path, node);
    return prefabs;
}

}  // namespace kuji::content_check
