#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class NavMeshSurface;
class Node;
}  // namespace engine

namespace kuji::nav_bake {

// Bakes the navigation meshes of a content tree's maps into its NavMeshes folder, or checks that
// every bake is there and equal to what a build gives today. Each map template is copied under
// the scene's game node, as the game does at level load, so that its surfaces see the colliders
// where the game sees them; a fresh build of each surface is compared with (or written to) the
// file the game looks for.
class NavBaker {
public:
    enum class State { UpToDate, Written, Missing, Stale, Failed };
    struct MapBake {
        std::string map;   // "content/Maps/Map3.json"
        std::string file;  // "content/NavMeshes/0123456789abcdef.bin", "" when it failed before
        State state = State::Failed;
        std::string problem;
    };
    struct Report {
        std::vector<MapBake> bakes;
        std::vector<std::string> unused;  // baked files no map looks for (removed when baking)
        std::vector<std::string> errors;  // content that did not load
        bool check = false;               // made by Check: unused files are a problem too
        bool Ok() const;
        // One line per problem, for the command line; the fix named at the end.
        std::string Text() const;
    };

    explicit NavBaker(std::filesystem::path content);
    ~NavBaker();
    NavBaker(const NavBaker&) = delete;
    NavBaker& operator=(const NavBaker&) = delete;

    // Writes every missing or stale file and removes unused ones.
    Report Bake();
    // Writes nothing; a missing, stale or unused file is a problem.
    Report Check();

private:
    Report Run(bool write);
    bool LoadScene(Report& report);
    void BakeMap(const std::string& path, bool write, Report& report, std::vector<std::string>& used);
    MapBake BakeSurface(engine::NavMeshSurface& surface, const std::string& map, bool write);
    void SweepUnused(const std::vector<std::string>& used, bool write, Report& report);
    std::string Display(const std::string& relative) const;

    std::filesystem::path content_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Node* gameNode_ = nullptr;
};

}  // namespace kuji::nav_bake
