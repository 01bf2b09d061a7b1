/*
 * Turns resource paths into clips and caches them per engine. Load and LoadAll clear the last
 * errors, then go through LoadInto, which tries the cache, resolves the path under the content
 * root, reads the JSON and hands it to FromJson. FromJson only parses the parameters and works out
 * the length; the samples are synthesised when the clip is first used. Returned pointers are owned
 * by the cache and die when it is cleared.
 */
#include "engine/audio/AudioLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/audio/SynthPatch.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/io/JsonFile.h"
#include "engine/io/ResourcePath.h"

#ifndef KUJI_DEFAULT_CONTENT_DIR
#define KUJI_DEFAULT_CONTENT_DIR "content"
#endif

namespace engine {

namespace {

struct Library {
    std::string root = KUJI_DEFAULT_CONTENT_DIR;
    // The transparent std::less<> lets a string_view be looked up without building a string first.
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;  // null: failed to load
    std::vector<ContentError> lastErrors;
};

// Each engine keeps its own clips (objects of its world) and content root; they go with it.
EngineLocal<Library> library;

Library& TheLibrary() { return library.Value(); }

// Resource paths are relative, '/'-separated names that stay inside the content root.
bool IsSafePath(std::string_view path) { return ResourcePath::Problem(path).empty(); }

std::string DisplayPath(std::string_view path) { return "content/" + std::string(path) + ".json"; }

// "Sounds/Effects/Win" gives "Win"; a path without a slash is returned whole.
std::string BaseName(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Appends without clearing, so that LoadAll gathers the problems of all its files in one list.
void Report(std::vector<ContentError>& errors, const std::vector<ContentError>& found) {
    for (const ContentError& error : found) {
        Log::Error(error.ToString());
        errors.push_back(error);
    }
}

AudioClip* LoadInto(Library& library, std::string_view path) {
    auto cached = library.clips.find(path);
    // A cached null is returned as well: a failed path is not read or logged again until the cache
    // is cleared, and this call adds nothing to lastErrors.
    if (cached != library.clips.end()) return cached->second.get();

    std::vector<ContentError> errors;
    std::unique_ptr<AudioClip> clip;
    std::string file = DisplayPath(path);
    std::error_code code;
    // The error_code overload does not throw; a root that cannot be resolved gives an empty path.
    const std::filesystem::path root = std::filesystem::canonical(library.root, code);
    std::filesystem::path real;
    bool exists = false;
    if (std::string problem = ResourcePath::RealFile(root, path, real, exists); !problem.empty()) {
        errors.push_back({file, "", problem});
    } else if (!exists) {
        errors.push_back({file, "", "no such clip"});
    } else {
        nlohmann::json json;
        if (std::string problem = JsonFile::Read(real, json); !problem.empty())
            errors.push_back({file, "", problem});
        else
            clip = AudioLibrary::FromJson(json, BaseName(path), file, errors);
    }
    Report(library.lastErrors, errors);
    // Taken before the move below, which leaves the local pointer null.
    AudioClip* result = clip.get();
    // Failures are stored too, as null. Paths that break the naming rules are not stored, so they
    // do not fill the map and are examined again on each request.
    if (IsSafePath(path)) library.clips.emplace(std::string(path), std::move(clip));
    return result;
}

}  // namespace

void AudioLibrary::SetContentRoot(std::string directory) {
    Library& library = TheLibrary();
    // Keys are relative to the root, so under another root a cached entry could stand for a
    // different file. The comparison must come before the assignment. Clearing destroys the clips,
    // so raw pointers obtained earlier must not be used afterwards.
    if (library.root != directory) library.clips.clear();
    library.root = std::move(directory);
}

const std::string& AudioLibrary::ContentRoot() { return TheLibrary().root; }

AudioClip* AudioLibrary::Load(std::string_view path) {
    Library& library = TheLibrary();
    library.lastErrors.clear();
    return LoadInto(library, path);
}

std::vector<AudioClip*> AudioLibrary::LoadAll(std::string_view folder) {
    Library& library = TheLibrary();
    library.lastErrors.clear();
    std::vector<AudioClip*> clips;
    if (!IsSafePath(folder)) {
        Report(library.lastErrors, {{"content/" + std::string(folder), "", "not a folder inside the content folder"}});
        return clips;
    }
    // ListNames sorts, which fixes the order of the result; clips already cached come back as the
    // same objects.
    for (const std::string& name : ListNames(folder))
        if (AudioClip* clip = LoadInto(library, std::string(folder) + "/" + name)) clips.push_back(clip);
    return clips;
}

std::vector<std::string> AudioLibrary::ListNames(std::string_view folder) {
    std::vector<std::string> names;
    if (!IsSafePath(folder)) return names;
    std::error_code error;
    // With the error_code, a folder that does not exist gives an empty list instead of an
    // exception. Subfolders are not searched, and the extension must be exactly ".json".
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TheLibrary().root) / folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<ContentError>& AudioLibrary::LastErrors() { return TheLibrary().lastErrors; }

void AudioLibrary::Clear() { TheLibrary().clips.clear(); }

// Differs from FromJson only in parsing the text first; a syntax error is added to the errors
// under the file name with an empty JSON path.
std::unique_ptr<AudioClip> AudioLibrary::FromJsonText(std::string_view text, const std::string& name,
                                                      const std::string& file, std::vector<ContentError>& errors) {
    nlohmann::json json;
    if (std::string problem = JsonText::Parse(text, json); !problem.empty()) {
        errors.push_back({file, "", problem});
        return nullptr;
    }
    return FromJson(json, name, file, errors);
}

std::unique_ptr<AudioClip> AudioLibrary::FromJson(const nlohmann::json& json, const std::string& name,
                                                  const std::string& file, std::vector<ContentError>& errors) {
    // Shared because the renderer below outlives this call and std::function needs a copyable
    // callable. The patch is freed once the clip has dropped its renderer.
    auto patch = std::make_shared<SynthPatch>();
    if (!SynthPatch::Parse(json, file, *patch, errors)) return nullptr;
    // Rendered when first played: loading every clip at start-up stays cheap.
    return std::make_unique<AudioClip>(name, Synth::SampleCount(*patch), [patch] { return Synth::Render(*patch); });
}

}  // namespace engine
