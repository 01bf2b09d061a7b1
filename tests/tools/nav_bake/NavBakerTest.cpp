// The navigation mesh baker on a copy of the shipped content cut down to two maps: it bakes what
// the game reads, and its check names each map whose bake is missing, stale or left over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshFile.h"
#include "tools/nav_bake/NavBaker.h"

namespace {

namespace fs = std::filesystem;
using kuji::nav_bake::NavBaker;
using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, not an error.
Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators hand over every byte, where formatted reading would skip those that
    // look like white space.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The folder must exist already, since opening a stream does not create
// one.
void WriteFile(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The pointer leads into the report's own list, so it is good only while that report lives
// unchanged. A map the report does not list gives null.
const NavBaker::MapBake* BakeOf(const NavBaker::Report& report, const std::string& map) {
    for (const NavBaker::MapBake& bake : report.bakes)
        if (bake.map == map) return &bake;
    return nullptr;
}

// Each test gets a new copy of the content, so a test may damage or delete files freely.
class NavBakerTest : public ::testing::Test {
protected:
    NavBakerTest() {
        engine::Log::SetEcho(false);
        // The process id keeps test processes that run side by side apart. The last folder has to
        // be called "content", because the reports write paths that begin with that name.
        content_ = fs::temp_directory_path() / ("kuji-navbaker-" + std::to_string(::getpid())) / "content";
        fs::remove_all(content_.parent_path());
        fs::create_directories(content_.parent_path());
        fs::copy(KUJI_CONTENT_DIR, content_, fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(content_ / "Maps"))
            if (entry.path().stem() != "Map0" && entry.path().stem() != "Map1") fs::remove(entry.path());
        // Drops the shipped bakes from the copy, so the first Bake has to write every mesh itself.
        // With them in place it would find nothing to do.
        fs::remove_all(content_ / engine::NavMeshFile::kFolder);
    }
    ~NavBakerTest() override { fs::remove_all(content_.parent_path()); }

    // The file a fresh bake gave `map` ("content/NavMeshes/....bin" -> the real path).
    fs::path FileOf(const NavBaker::Report& report, const std::string& map) const {
        // The reported path already starts with "content/", so it is joined to the parent folder;
        // joined to content_ it would have that part twice.
        const NavBaker::MapBake* bake = BakeOf(report, map);
        return bake ? content_.parent_path() / bake->file : fs::path();
    }

    fs::path content_;
};

TEST_F(NavBakerTest, BakesEveryMapAsTheShippedBakesAndThenChecksClean) {
    NavBaker baker(content_);
    NavBaker::Report baked = baker.Bake();
    ASSERT_TRUE(baked.Ok()) << baked.Text();
    ASSERT_EQ(baked.bakes.size(), 2u);
    for (const char* map : {"content/Maps/Map0.json", "content/Maps/Map1.json"}) {
        const NavBaker::MapBake* bake = BakeOf(baked, map);
        ASSERT_TRUE(bake) << map;
        EXPECT_EQ(bake->state, NavBaker::State::Written) << map;
        EXPECT_NE(baked.Text().find("wrote " + bake->file + " for " + map), std::string::npos) << baked.Text();
        // The same bytes as the shipped bake: builds are the same from one run to the next.
        const fs::path shipped = fs::path(KUJI_CONTENT_DIR).parent_path() / bake->file;
        // Baked files are compared byte for byte, so a change to the baker that alters its output
        // also needs new shipped bakes.
        EXPECT_EQ(ReadFile(FileOf(baked, map)), ReadFile(shipped)) << map;
    }

    NavBaker::Report checked = baker.Check();
    EXPECT_TRUE(checked.Ok()) << checked.Text();
    EXPECT_EQ(checked.Text(), "navigation meshes are baked and up to date (2 surfaces)\n");
    // A second bake with nothing changed must leave the files alone, which shows that Bake tests
    // what is there before writing.
    NavBaker::Report again = baker.Bake();
    EXPECT_EQ(again.Text(), "baked 2 surfaces: wrote 0, removed 0\n");
}

TEST_F(NavBakerTest, CheckNamesTheMapWhoseBakeIsOutOfDateAndABakeMendsIt) {
    // One way to spoil a good bake, and what the check must then say about it.
    struct Case {
        const char* name;
        std::function<void(const NavBaker::Report& fresh)> damage;
        const char* map;  // named by the check, "" when only a left-over file is
        NavBaker::State state;
        const char* says;
    };
    const Case cases[] = {
        {"map changed without a new bake",
         [&](const NavBaker::Report&) {
             const fs::path file = content_ / "Maps/Map1.json";
             // Changes a setting of the surface and leaves the old bake in place. The expected
             // state is Missing, not Stale: the check looks for a mesh under a name that the old
             // file does not have.
             nlohmann::json map = nlohmann::json::parse(std::ifstream(file));
             for (nlohmann::json& component : map["components"])
                 if (component["type"] == "NavMeshSurface") component["settings"]["agentRadius"] = 0.45;
             std::ofstream(file) << map.dump(1);
         },
         "content/Maps/Map1.json", NavBaker::State::Missing, "no baked navigation mesh: content/NavMeshes/"},
        {"bake deleted", [&](const NavBaker::Report& fresh) { fs::remove(FileOf(fresh, "content/Maps/Map0.json")); },
         "content/Maps/Map0.json", NavBaker::State::Missing, " is missing"},
        {"bake damaged",
         [&](const NavBaker::Report& fresh) {
             const fs::path file = FileOf(fresh, "content/Maps/Map0.json");
             Bytes bytes = ReadFile(file);
             // Flips one bit near the end and keeps the length, so it is the checksum that has to
             // notice.
             bytes[bytes.size() - 3] ^= 1;
             WriteFile(file, bytes);
         },
         "content/Maps/Map0.json", NavBaker::State::Stale, " is bad: damaged (checksum does not match)"},
        {"another map's bake under its name",
         [&](const NavBaker::Report& fresh) {
             // The copied file is whole and its checksum fits, so only the comparison with the
             // map's geometry can reject it.
             WriteFile(FileOf(fresh, "content/Maps/Map0.json"), ReadFile(FileOf(fresh, "content/Maps/Map1.json")));
         },
         "content/Maps/Map0.json", NavBaker::State::Stale, " is bad: baked for other geometry"},
        {"left-over bake",
         [&](const NavBaker::Report&) { WriteFile(content_ / "NavMeshes/00000000000000aa.bin", Bytes(10, 0)); }, "",
         NavBaker::State::UpToDate, "unused: content/NavMeshes/00000000000000aa.bin: baked for no map"},
    };
    // The cases share one content folder and run in order. Each ends mended, so the next starts
    // from good bakes, though the agent radius changed in the first case stays changed.
    for (const Case& c : cases) {
        NavBaker baker(content_);
        // Often writes nothing, but the report still lists each map with its file, which the
        // damage functions need to find their target.
        const NavBaker::Report fresh = baker.Bake();
        ASSERT_TRUE(fresh.Ok()) << fresh.Text();
        c.damage(fresh);

        NavBaker::Report checked = baker.Check();
        EXPECT_FALSE(checked.Ok()) << c.name;
        const std::string text = checked.Text();
        EXPECT_NE(text.find(c.says), std::string::npos) << c.name << ":\n" << text;
        EXPECT_NE(text.find("run: build/release/tools/nav_bake/kuji_nav_bake"), std::string::npos) << c.name;
        // An empty map name means that no map is at fault, so the case's state is not compared.
        if (*c.map) {
            const NavBaker::MapBake* bake = BakeOf(checked, c.map);
            ASSERT_TRUE(bake) << c.name;
            EXPECT_EQ(bake->state, c.state) << c.name;
            EXPECT_NE(text.find(std::string("out of date: ") + c.map + ": "), std::string::npos) << c.name << text;
        }

        NavBaker::Report mended = baker.Bake();
        EXPECT_TRUE(mended.Ok()) << c.name << ": " << mended.Text();
        NavBaker::Report clean = baker.Check();
        EXPECT_TRUE(clean.Ok()) << c.name << ": " << clean.Text();
        // Mending also has to clear away files that belong to no map, such as the left-over one or
        // the bake under the name from before the radius change.
        EXPECT_TRUE(clean.unused.empty()) << c.name;
    }
}

TEST_F(NavBakerTest, ContentWithoutAGameSceneIsAnError) {
    fs::remove(content_ / "Scene.json");
    NavBaker::Report report = NavBaker(content_).Check();
    EXPECT_FALSE(report.Ok());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the error.
    EXPECT_EQ(report.Text().rfind("error: content/Scene.json: not found\n", 0), 0u) << report.Text();
}

}  // namespace
