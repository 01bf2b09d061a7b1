/*
 * Builds a navigation mesh for the surfaces of each map in a content tree and compares the encoded
 * bytes with the file named after the geometry's fingerprint. Bake and Check share Run, which
 * starts a fresh engine, loads the scene to find the game's node, and copies one map at a time
 * under it. File names wanted by the surfaces are gathered on the way; baked files outside that
 * list are then removed or reported. Everything ends up in a Report, which decides success and
 * words the summary.
 */
#include "tools/nav_bake/NavBaker.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Resources.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshFile.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/flow/Game.h"
#include "game/framework/VDBehaviour.h"

namespace kuji::nav_bake {

namespace {

constexpr const char* kMapFolder = "Maps";
constexpr const char* kScenePath = "Scene";
constexpr const char* kCommand = "build/release/tools/nav_bake/kuji_nav_bake";

// "Maps/Map2" before "Maps/Map10".
bool MapOrder(const std::string& a, const std::string& b) {
    // Length decides first, so "Maps/Map2" (9 characters) precedes "Maps/Map10" (10), where plain
    // text order would put '1' before '2'. Names of equal length compare alphabetically.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

bool ReadBytes(const std::filesystem::path& file, std::vector<unsigned char>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool Good(NavBaker::State state) { return state == NavBaker::State::UpToDate || state == NavBaker::State::Written; }

}  // namespace

// Unused files fail only a check, since a bake lists them after removing them. With no bakes and
// no errors the report is Ok, because all_of is true for an empty list.
bool NavBaker::Report::Ok() const {
    return errors.empty() && (!check || unused.empty()) &&
           std::all_of(bakes.begin(), bakes.end(), [](const MapBake& b) { return Good(b.state); });
}

std::string NavBaker::Report::Text() const {
    std::ostringstream out;
    for (const std::string& error : errors) out << "error: " << error << "\n";
    size_t written = 0;
    for (const MapBake& bake : bakes) {
        if (bake.state == State::Written) {
            ++written;
            out << "wrote " << bake.file << " for " << bake.map << "\n";
        } else if (!Good(bake.state)) {
            out << (check ? "out of date: " : "error: ") << bake.map << ": " << bake.problem << "\n";
        }
    }
    for (const std::string& file : unused)
        out << (check ? "unused: " : "removed ") << file << (check ? ": baked for no map (left from an older bake)" : "")
            << "\n";
    // Past this test, each entry in `bakes` is a surface: a map that did not load leaves a Failed
    // entry, which makes Ok false. That is why the size can be printed as a surface count.
    if (!Ok()) {
        out << "run: " << kCommand << " (after a map or its navigation settings change, bake again and commit "
            << "the files)\n";
    } else if (check) {
        out << "navigation meshes are baked and up to date (" << bakes.size() << " surfaces)\n";
    } else {
        out << "baked " << bakes.size() << " surfaces: wrote " << written << ", removed " << unused.size() << "\n";
    }
    return out.str();
}

NavBaker::NavBaker(std::filesystem::path content) : content_(std::move(content)) {}

NavBaker::~NavBaker() {
    // The behaviour registry is static and outlives the engine, so it is cleared separately, after
    // the engine is gone. Run keeps the same order.
    engine_.reset();
    VDBehaviour::ClearRegistry();
}

NavBaker::Report NavBaker::Bake() { return Run(true); }
NavBaker::Report NavBaker::Check() { return Run(false); }

NavBaker::Report NavBaker::Run(bool write) {
    Report report;
    report.check = !write;
    // A fresh engine each run: the kept meshes of an earlier run must not stand in for builds.
    engine_.reset();
    VDBehaviour::ClearRegistry();
    engine_ = std::make_unique<engine::Engine>();
    // Stays in force until Run returns, covering calls that are given no engine, such as
    // engine::Instantiate.
    engine::Engine::Scope scope(*engine_);
    // Leaving here also skips the sweep. With no maps visited `used` would be empty, and a bake
    // would delete all the baked files.
    if (!LoadScene(report)) return report;
    engine::Resources& resources = engine_->GetSystem<engine::Resources>();
    std::vector<std::string> maps = resources.ListPaths(kMapFolder);
    std::sort(maps.begin(), maps.end(), MapOrder);
    std::vector<std::string> used;
    for (const std::string& map : maps) BakeMap(map, write, report, used);
    SweepUnused(used, write, report);
    return report;
}

// The maps are copied under the game's node, as at level load: the scene comes first.
bool NavBaker::LoadScene(Report& report) {
    engine::Resources& resources = engine_->GetSystem<engine::Resources>();
    resources.SetRoot(content_);
    engine::AudioLibrary::SetContentRoot(content_.string());
    std::error_code error;
    // Tested before loading so that an absent scene gets its own message instead of the one about
    // a lacking Game component.
    if (!std::filesystem::is_regular_file(content_ / (std::string(kScenePath) + ".json"), error)) {
        report.errors.push_back(Display(std::string(kScenePath) + ".json") + ": not found");
        return false;
    }
    resources.LoadScene(kScenePath);
    Game* game = engine_->GetScene().FindComponent<Game>(true);
    if (!game) {
        report.errors.push_back(Display(std::string(kScenePath) + ".json") +
                                ": no Game component (maps are placed under its node)");
        return false;
    }
    // Points into the scene owned by `engine_`, so it is valid only until the next Run replaces
    // that engine.
    gameNode_ = game->GetNode();
    return true;
}

void NavBaker::BakeMap(const std::string& path, bool write, Report& report, std::vector<std::string>& used) {
    engine::Resources& resources = engine_->GetSystem<engine::Resources>();
    const std::string map = Display(path + ".json");
    auto* original = engine::Resources::As<engine::Node>(resources.Load(path));
    // Null covers both a failed load and a resource that is not a node; the error list tells which
    // of the two to report.
    if (!original) {
        std::string why = resources.Errors().empty() ? "not a map template" : resources.Errors().front().ToString();
        report.bakes.push_back({map, "", State::Failed, "does not load: " + why});
        return;
    }
    // Surfaces look for their bake as the copy comes alive under the game's node, so the mesh and
    // origin that BakeSurface inspects were settled here.
    engine::Node* copy = engine::Instantiate(*original, gameNode_);
    for (engine::NavMeshSurface* surface : copy->GetComponentsInChildren<engine::NavMeshSurface>()) {
        MapBake bake = BakeSurface(*surface, map, write);
        // The name is recorded even when the build failed or the file is missing, so the sweep
        // spares a file that a surface still asks for. It is copied before `bake` is moved from.
        if (!bake.file.empty()) used.push_back(bake.file);
        report.bakes.push_back(std::move(bake));
    }
    // One map copy is in the scene at a time, so the next map is collected without this one's
    // colliders. The copy goes before the template it was made from is unloaded.
    engine::DestroyImmediate(copy);
    resources.Unload(path);
}

NavBaker::MapBake NavBaker::BakeSurface(engine::NavMeshSurface& surface, const std::string& map, bool write) {
    // Starts as Failed, so the early returns only have to fill in the problem.
    MapBake bake{map, "", State::Failed, ""};
    engine::NavGeometryCollector::Result collected = surface.CollectGeometry();
    if (!collected.error.empty()) {
        bake.problem = "navigation surface on '" + surface.GetNode()->Name() + "': " + collected.error;
        return bake;
    }
    // Names the file and is encoded with the mesh. Changed geometry therefore leads to another
    // file name, and the old file turns up in the sweep.
    const uint64_t fingerprint = surface.Fingerprint(collected.geometry);
    // The game looks the bake up when the surface is enabled: the colliders must be the same now.
    if (surface.Mesh() && surface.MeshFingerprint() != fingerprint) {
        bake.problem = "its colliders move or change while the map loads, so the game would never find its bake";
        return bake;
    }
    const std::string relative = engine::NavMeshFile::PathFor(fingerprint);
    bake.file = Display(relative);
    // Built even when a file exists, because a change in the builder can alter the mesh while the
    // fingerprint stays the same.
    engine::NavMeshBuilder::Result built = engine::NavMeshBuilder::Build(collected.geometry, surface.settings);
    if (!built.Ok()) {
        bake.problem = "navigation mesh not built: " + built.error;
        return bake;
    }
    const std::vector<unsigned char> bytes = engine::NavMeshFile::Encode(*built.mesh, fingerprint);
    const std::filesystem::path file = content_ / relative;
    std::vector<unsigned char> onDisk;
    std::error_code error;
    // A file that exists but cannot be opened counts as missing.
    const bool exists = std::filesystem::exists(file, error) && ReadBytes(file, onDisk);
    if (exists && onDisk == bytes) {
        engine::NavMeshFile::Result read = engine::NavMeshFile::Decode(onDisk, fingerprint, surface.settings);
        // Equal bytes are not enough: the file must also decode, and the surface must not have
        // built its own mesh. A kept mesh is accepted because Run's fresh engine rules out one
        // from an earlier run.
        const bool looked = surface.MeshOrigin() == engine::NavMeshSurface::Origin::Baked ||
                            surface.MeshOrigin() == engine::NavMeshSurface::Origin::Kept;
        bake.state = read.Ok() && looked ? State::UpToDate : State::Failed;
        if (!read.Ok())
            bake.problem = bake.file + " does not read back: " + read.error;
        else if (!looked)
            bake.problem = "the map's surface built its mesh instead of reading " + bake.file;
        return bake;
    }
    // Baking treats an absent file and a differing one alike and writes the fresh bytes, so
    // Missing and Stale come only from a check.
    if (write) {
        std::string failed = engine::NavMeshFile::Write(file, bytes);
        bake.state = failed.empty() ? State::Written : State::Failed;
        if (!failed.empty()) bake.problem = bake.file + ": " + failed;
        return bake;
    }
    if (!exists) {
        bake.state = State::Missing;
        bake.problem = "no baked navigation mesh: " + bake.file +
                       " is missing (the map or its navigation settings changed since the last bake)";
        return bake;
    }
    bake.state = State::Stale;
    // Decoded just to word the message: a readable file differs from the build, an unreadable one
    // is bad.
    engine::NavMeshFile::Result read = engine::NavMeshFile::Decode(onDisk, fingerprint, surface.settings);
    bake.problem = "the baked navigation mesh " + bake.file +
                   (read.Ok() ? " differs from a fresh build" : " is bad: " + read.error);
    return bake;
}

void NavBaker::SweepUnused(const std::vector<std::string>& used, bool write, Report& report) {
    const std::filesystem::path folder = content_ / engine::NavMeshFile::kFolder;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return;
    std::vector<std::filesystem::path> files;
    // Only regular files named like bakes are candidates, so anything else in the folder is left
    // alone.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && engine::NavMeshFile::IsBakedFileName(entry.path().filename().string()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // Removal waits until the listing is finished, so the directory does not change under its
    // iterator; sorting keeps the report order stable.
    for (const std::filesystem::path& file : files) {
        // `used` holds display names, so this one must be put together the same way as in
        // BakeSurface, or a file in use would look unused.
        const std::string shown = Display(std::string(engine::NavMeshFile::kFolder) + "/" + file.filename().string());
        if (std::find(used.begin(), used.end(), shown) != used.end()) continue;
        // In a check the left side is false and nothing is removed. When baking, a failed removal
        // goes to `errors`, so `unused` then lists just the files that are gone.
        if (write && !std::filesystem::remove(file, error)) {
            report.errors.push_back(shown + ": could not be removed (" + error.message() + ")");
            continue;
        }
        report.unused.push_back(shown);
    }
}

// Needs a live engine whose resource root is set; LoadScene does that before anything is
// displayed.
std::string NavBaker::Display(const std::string& relative) const {
    return engine_->GetSystem<engine::Resources>().RootName() + "/" + relative;
}

}  // namespace kuji::nav_bake
