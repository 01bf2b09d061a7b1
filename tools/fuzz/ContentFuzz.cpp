/*
 * Feeds arbitrary bytes to one content loader by writing them as a file into a scratch tree,
 * loading that file through a real engine and counting the errors that come back. The constructor
 * builds the tree and the engine once, and both are reused for each input. Run overwrites the
 * single input file, then LoadInput drops what was loaded before and reads it again. The static
 * functions need no instance: they work from one table to map names to kinds and to gather content
 * files as seeds.
 */
#include "tools/fuzz/ContentFuzz.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/JsonFile.h"
#include "engine/io/Resources.h"
#include "game/services/StringTable.h"

namespace kuji::fuzz {

namespace fs = std::filesystem;

namespace {

struct KindName {
    ContentFuzz::Kind kind;
    const char* name;
    const char* folder;  // where the input goes under the scratch root, and where seeds come from
};

// Scene has no folder because its file sits directly in the root; SeedFiles returns before it
// would use the empty name. The first row is also what Entry falls back to.
constexpr KindName kKinds[] = {
    {ContentFuzz::Kind::Prefab, "prefab", "Prefabs"},     {ContentFuzz::Kind::Scene, "scene", ""},
    {ContentFuzz::Kind::Animator, "animator", "Animators"}, {ContentFuzz::Kind::Sound, "sound", "Sounds"},
    {ContentFuzz::Kind::Strings, "strings", "Strings"},
};

const KindName& Entry(ContentFuzz::Kind kind) {
    for (const KindName& entry : kKinds)
        if (entry.kind == kind) return entry;
    return kKinds[0];
}

}  // namespace

// The match is exact and case-sensitive. When nothing matches, `kind` is left as it was, so test
// the result before using it.
bool ContentFuzz::KindFromName(const std::string& name, Kind& kind) {
    for (const KindName& entry : kKinds)
        if (name == entry.name) {
            kind = entry.kind;
            return true;
        }
    return false;
}

const char* ContentFuzz::NameOf(Kind kind) { return Entry(kind).name; }

std::vector<ContentFuzz::Kind> ContentFuzz::AllKinds() {
    std::vector<Kind> kinds;
    for (const KindName& entry : kKinds) kinds.push_back(entry.kind);
    return kinds;
}

std::vector<fs::path> ContentFuzz::SeedFiles(Kind kind, const fs::path& contentRoot) {
    std::vector<fs::path> files;
    std::error_code error;
    if (kind == Kind::Scene) {
        files.push_back(contentRoot / "Scene.json");
        return files;
    }
    // Prefabs are seeded with every node file of the content, not only Prefabs/.
    std::vector<std::string> folders = {Entry(kind).folder};
    if (kind == Kind::Prefab) folders = {"Prefabs", "Enemies", "Props", "Projectiles", "Explosions", "Characters", "Maps", "UI"};
    // Constructing the iterator resets `error`, so a folder that does not exist ends its own loop
    // and the next folder is still walked.
    for (const std::string& folder : folders)
        for (fs::recursive_directory_iterator it(contentRoot / folder, error), end; !error && it != end;
             it.increment(error))
            if (it->is_regular_file(error) && it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified; sorting gives the same list for the same tree.
    std::sort(files.begin(), files.end());
    return files;
}

ContentFuzz::ContentFuzz(Kind kind) : kind_(kind) {
    engine::Log::SetEcho(false);
    // Memory-backed when the system has it: a disk file rewritten per input waits on write-back.
    std::error_code shm;
    const fs::path scratch = fs::is_directory("/dev/shm", shm) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id keeps parallel runs of one kind apart, as in "kuji-fuzz-prefab-4242". Two
    // objects of the same kind in one process would share the directory.
    root_ = scratch / ("kuji-fuzz-" + std::string(NameOf(kind)) + "-" + std::to_string(getpid()));
    fs::remove_all(root_);
    // Opening an output stream does not create directories, so the folder of any kind's input has
    // to exist before Run.
    fs::create_directories(root_ / "Prefabs");
    fs::create_directories(root_ / "Animators");
    fs::create_directories(root_ / "Sounds");
    fs::create_directories(root_ / "Strings");
    // A small prefab that fuzzed files may name as a base or an asset.
    std::ofstream(root_ / "Prefabs" / "Base.json") << R"({"name": "Base", "children": [{"name": "Child"}]})";
    engine_ = std::make_unique<engine::Engine>();
    // The audio library keeps its own static root, so both have to be pointed at the scratch tree.
    engine_->GetSystem<engine::Resources>().SetRoot(root_);
    engine::AudioLibrary::SetContentRoot(root_.string());
}

ContentFuzz::~ContentFuzz() {
    engine_.reset();
    // The error_code overload keeps a failed delete from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(root_, error);
}

// Paths carry no extension, as the loaders take them; code that opens the file itself appends
// ".json".
std::string ContentFuzz::ResourcePathOfInput() const {
    switch (kind_) {
        case Kind::Prefab: return "Prefabs/Input";
        case Kind::Scene: return "Scene";
        case Kind::Animator: return "Animators/Input";
        case Kind::Sound: return "Sounds/Input";
        case Kind::Strings: return "Strings/en";
    }
    return "Input";
}

size_t ContentFuzz::Run(const uint8_t* data, size_t size) {
    {
        // The enclosing block closes and flushes the stream before LoadInput opens the file.
        // Truncation matters too: a 10-byte input after a 100-byte one must not keep the old tail.
        std::ofstream out(root_ / (ResourcePathOfInput() + ".json"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Log::Clear();
    return LoadInput();
}

size_t ContentFuzz::LoadInput() {
    engine::Resources& resources = engine_->GetSystem<engine::Resources>();
    // Each input has the same path, so what the previous one left behind is dropped before
    // loading.
    resources.Clear();
    const std::string path = ResourcePathOfInput();
    switch (kind_) {
        case Kind::Prefab:
        case Kind::Animator:
            resources.Load(path);
            return resources.AllErrors().size();
        case Kind::Scene: {
            std::vector<engine::Node*> roots = resources.LoadScene(path);
            engine_->Step(1.0f / 60.0f);  // the roots' first frame runs too
            // Walks the scene's own roots, not the loaded list, so that nodes added at the root
            // during the step go as well.
            for (engine::Node* root : engine_->GetScene().Roots()) engine_->GetScene().DestroyImmediate(root);
            return resources.AllErrors().size();
        }
        case Kind::Sound: {
            // The audio library is static and not part of the engine's resources, so it needs its
            // own clear. Both loaders read the file and their errors are summed.
            engine::AudioLibrary::Clear();
            engine::AudioLibrary::Load(path);
            resources.Load(path);
            return engine::AudioLibrary::LastErrors().size() + resources.AllErrors().size();
        }
        case Kind::Strings: {
            // String tables are parsed directly, without the resource system. The result is 1 at
            // the first failing stage, else 0, never a full count.
            nlohmann::json document;
            if (!engine::JsonFile::Read(root_ / (path + ".json"), document).empty()) return 1;
            std::map<std::string, std::string> texts;
            std::string jsonPath;
            return Vandrel::GameUtils::StringTable::Read(document, texts, jsonPath).empty() ? 0 : 1;
        }
    }
    return 0;
}

}  // namespace kuji::fuzz
