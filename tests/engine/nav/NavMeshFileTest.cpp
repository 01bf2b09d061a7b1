// Navigation meshes baked into files and read back: the same mesh as the build, bad files refused
// by name, and surfaces that read a bake when there is one for their colliders.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "engine/io/Resources.h"
#include "engine/nav/NavGeometryCollector.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshFile.h"
#include "tests/engine/nav/NavFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::NavMeshData;
using engine::NavMeshFile;
using engine::NavMeshSurface;
using test::NavFixture;
using test::Node;
using test::Vec3;
using Bytes = std::vector<unsigned char>;

// Takes meshes through NavMeshFile's Encode, Write, Read and Decode and checks that they come back
// equal or are refused with a reason. The first tests work on bytes in memory: they build a mesh
// from a detached map, encode it, damage the bytes and decode them with the fingerprint and
// settings the reader expects. The BakedSurface tests go through a whole engine instead: Bake
// writes the file under the fingerprint that the surface itself reports, and a later PutFresh of
// the same map has to find it there. MeshOrigin and the log then tell whether the mesh was built,
// baked or kept.
constexpr uint64_t kFingerprint = 0x0123456789abcdefull;
// Where the file's header keeps its fields (see NavMeshFile.cpp).
constexpr size_t kVersionAt = 4, kChecksumAt = 96, kTileAt = 104;
// Offsets from the start of the file: the mesh tile follows the 104-byte header, opens with its
// magic number and has its polygon count 24 bytes further on.
constexpr size_t kTilePolyCountAt = kTileAt + 24, kTileMagicAt = kTileAt;

// Collects by the same layers that NewMap gives its surface, but straight from the detached map,
// so no scene is needed. It uses EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::shared_ptr<NavMeshData> BuildMesh(const Node& map, const engine::NavBuildSettings& settings = {}) {
    auto collected = engine::NavGeometryCollector::Collect(map, "Ground", {"Walls"});
    auto built = engine::NavMeshBuilder::Build(collected.geometry, settings);
    EXPECT_TRUE(built.Ok()) << built.error;
    return built.mesh;
}

// The floor with a wall, and a tilted ramp onto a block: triangles, so the mesh has a detail mesh.
std::unique_ptr<Node> RampMap() {
    auto map = NavFixture::FloorWithWall();
    // Covers x and z from 6 to 10 with its top at y = 1.
    NavFixture::AddBox(*map, "Block", {8, 0.5f, 8}, {4, 1, 4});
    Node* ramp = NavFixture::AddBox(*map, "Ramp", {8, 0.4f, 4}, {3, 0.2f, 4.5f});
    // A negative turn about x lifts the +z end. The upper end of the top face comes to about y =
    // 1.04 at z = 6.2, just over the block's edge at z = 6, and the lower end sinks slightly into
    // the floor, so both joins can be walked.
    ramp->SetLocalEulerAngles({-14, 0, 0});
    return map;
}

// Path and sampling queries whose answers must not change between a built and a read mesh.
struct Query {
    Vec3 from, to;
};
// The notes on the rows describe RampMap. The serpentine map gets the same queries, where they
// lead elsewhere; what counts is that both meshes answer alike.
const Query kQueries[] = {
    {{-10, 0, 0}, {10, 0, 0}},    // round the wall
    {{-10, 0, -10}, {10, 0, 10}},
    {{0, 0, -14}, {8, 1, 8}},     // up the ramp onto the block
    {{-14, 0, 14}, {14, 0, -14}},
    {{-10, 0, 0}, {40, 0, 0}},    // off the mesh: invalid or partial, the same both ways
};

void ExpectSameAnswers(const NavMeshData& built, const NavMeshData& read) {
    EXPECT_EQ(read.PolygonCount(), built.PolygonCount());
    EXPECT_EQ(read.BoundsMin(), built.BoundsMin());
    EXPECT_EQ(read.BoundsMax(), built.BoundsMax());
    for (const Query& q : kQueries) {
        engine::NavPath a = built.CalculatePath(q.from, q.to), b = read.CalculatePath(q.from, q.to);
        EXPECT_EQ(a.status, b.status) << q.to.x;
        EXPECT_EQ(a.corners, b.corners) << q.to.x;  // exact: the bot's runs depend on it
        // Optionals are compared here, so two misses count as equal. The point at x = 40 needs
        // that.
        EXPECT_EQ(built.SamplePosition(q.to, 3.0f), read.SamplePosition(q.to, 3.0f)) << q.to.x;
    }
}

// The file's checksum made right again after a deliberate change, as if the file were made so.
void Reseal(Bytes& bytes) {
    // Start value and multiplier must match those the encoder uses. Otherwise Decode would stop at
    // the checksum and the resealed cases would never reach the check they are for.
    uint64_t hash = 1469598103934665603ull;
    // The eight bytes from 96 to 103 are left out because they hold the checksum itself.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (i < kChecksumAt || i >= kTileAt) hash = (hash ^ bytes[i]) * 1099511628211ull;
    std::memcpy(bytes.data() + kChecksumAt, &hash, sizeof hash);
}

// Copies the value's bytes over the file at any offset, aligned or not. The type chosen by the
// caller sets how many bytes change, so it must have the field's width, and the whole field must
// lie inside the bytes.
template <class T>
void Poke(Bytes& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

class NavMeshFileTest : public NavFixture {};

TEST_F(NavMeshFileTest, AReadMeshIsTheBuiltMeshByteForByteAndAnswersTheSame) {
    // The first map is flat with a long winding way, the second has a tilted ramp.
    for (auto make : {&NavFixture::Serpentine, &RampMap}) {
        auto map = make();
        engine::NavBuildSettings settings;
        settings.agentRadius = 0.4f;
        std::shared_ptr<NavMeshData> built = BuildMesh(*map, settings);
        Bytes bytes = NavMeshFile::Encode(*built, kFingerprint);

        NavMeshFile::Result read = NavMeshFile::Decode(bytes, kFingerprint, settings);
        ASSERT_TRUE(read.Ok()) << read.error;
        // Encoding the read mesh again gives the same bytes, so nothing that the file stores is
        // lost or altered by reading.
        EXPECT_EQ(NavMeshFile::Encode(*read.mesh, kFingerprint), bytes);
        EXPECT_EQ(read.mesh->Settings().agentRadius, 0.4f);
        // A read mesh is a mesh of its own with its own id, even when its content is equal.
        EXPECT_NE(read.mesh->Id(), built->Id());
        ExpectSameAnswers(*built, *read.mesh);
        // A second build of the same map gives the same file: bakes can be compared with builds.
        EXPECT_EQ(NavMeshFile::Encode(*BuildMesh(*map, settings), kFingerprint), bytes);
    }
}

TEST_F(NavMeshFileTest, BadFilesAreRefusedWithTheReason) {
    auto map = RampMap();
    const engine::NavBuildSettings settings;
    const Bytes good = NavMeshFile::Encode(*BuildMesh(*map), kFingerprint);
    engine::NavBuildSettings otherSettings;
    otherSettings.agentRadius = 0.6f;
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* error;
        // The last two fields have defaults so that a row which only damages bytes is decoded with
        // the right fingerprint and settings. The rows with sound bytes change what the reader
        // expects instead.
        uint64_t fingerprint = kFingerprint;
        const engine::NavBuildSettings* settings = nullptr;
    };
    // The magic and version rows leave the checksum wrong, yet must be refused for their own
    // reason. Decode therefore has to check magic, version and size before the checksum.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "too short for its header (0 of 104 bytes)"},
        {"header cut short", [](Bytes& b) { b.resize(50); }, "too short for its header (50 of 104 bytes)"},
        {"mesh cut short", [](Bytes& b) { b.pop_back(); }, "(truncated or padded)"},
        {"bytes after the mesh", [](Bytes& b) { b.push_back(0); }, "(truncated or padded)"},
        {"wrong magic", [](Bytes& b) { b[0] = 'X'; }, "not a baked navigation mesh (wrong magic)"},
        {"newer version", [](Bytes& b) { Poke<uint32_t>(b, kVersionAt, 2); }, "format version 2, expected 1"},
        {"a damaged byte", [](Bytes& b) { b[b.size() / 2] ^= 0x10; }, "damaged (checksum does not match)"},
        {"another map's bake", [](Bytes&) {}, "baked for other geometry (fingerprint 0123456789abcdef)", 7},
        {"other settings", [](Bytes&) {}, "baked with other settings", kFingerprint, &otherSettings},
        {"tile counts that do not fit its size",
         [](Bytes& b) {
             // Without Reseal the checksum would refuse this first. With it, the count of 5000
             // gets as far as the check against the tile's size.
             Poke<int32_t>(b, kTilePolyCountAt, 5000);
             Reseal(b);
         },
         "size does not match its counts"},
        {"tile of another library",
         [](Bytes& b) {
             // Resealed as well, so that the tile's own magic number is what gets refused.
             Poke<int32_t>(b, kTileMagicAt, 0x12345678);
             Reseal(b);
         },
         "the mesh tile has the wrong magic"},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        // A null settings pointer in the row means the defaults, with which the good file was
        // baked.
        NavMeshFile::Result read = NavMeshFile::Decode(bytes, c.fingerprint, c.settings ? *c.settings : settings);
        EXPECT_EQ(read.status, NavMeshFile::Status::Bad) << c.name;
        EXPECT_FALSE(read.mesh) << c.name;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
    }
}

// Any cut and any flipped bit is refused; none reaches Detour.
TEST_F(NavMeshFileTest, EveryCutAndFlippedByteIsRefused) {
    auto map = FloorWithWall();
    const engine::NavBuildSettings settings;
    const Bytes good = NavMeshFile::Encode(*BuildMesh(*map), kFingerprint);
    // Tries every length through the header and then each 37th: 0, 1, 2 up to 104, then 141, 178
    // and so on. The full length is left out, since that file is good.
    for (size_t size = 0; size < good.size(); size += size < kTileAt ? 1 : 37) {
        Bytes cut(good.begin(), good.begin() + size);
        EXPECT_FALSE(NavMeshFile::Decode(cut, kFingerprint, settings).Ok()) << size;
    }
    // The fixed seed makes each run flip the same bits, so a failure can be repeated.
    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) {
        Bytes flipped = good;
        size_t at = random() % flipped.size();
        // Exactly one bit is set in the mask, so the byte always changes. The flip may also land
        // in the stored checksum or fingerprint, and those must be refused too.
        flipped[at] ^= static_cast<unsigned char>(1u << (random() % 8));
        EXPECT_FALSE(NavMeshFile::Decode(flipped, kFingerprint, settings).Ok()) << at;
    }
}

TEST_F(NavMeshFileTest, BakedFilesAreNamedAfterTheirFingerprint) {
    EXPECT_EQ(NavMeshFile::PathFor(kFingerprint), "NavMeshes/0123456789abcdef.bin");
    // Small fingerprints are padded with zeros to 16 digits, so that names have one length.
    EXPECT_EQ(NavMeshFile::PathFor(1), "NavMeshes/0000000000000001.bin");
    EXPECT_TRUE(NavMeshFile::IsBakedFileName("0123456789abcdef.bin"));
    // In turn: capital digits, another extension, too few digits, and a g, which is no hex digit.
    for (const char* name : {"0123456789ABCDEF.bin", "0123456789abcdef.json", "123.bin", "0123456789abcdeg.bin"})
        EXPECT_FALSE(NavMeshFile::IsBakedFileName(name)) << name;
}

TEST_F(NavMeshFileTest, ReadingNoFileIsMissingAndAFolderIsBad) {
    // The process id keeps test runs at the same time out of each other's folder. Leftovers of an
    // earlier process with that id are removed first.
    const fs::path dir = fs::temp_directory_path() / ("kuji-navfile-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.bin");
    // Missing is kept apart from Bad because having no bake is an ordinary state, while something
    // unreadable in its place is worth a report.
    EXPECT_EQ(NavMeshFile::Read(dir / "none.bin", kFingerprint, {}).status, NavMeshFile::Status::Missing);
    NavMeshFile::Result folder = NavMeshFile::Read(dir / "folder.bin", kFingerprint, {});
    EXPECT_EQ(folder.status, NavMeshFile::Status::Bad);
    EXPECT_EQ(folder.error, "not a regular file");
    fs::remove_all(dir);
}

// Surfaces in an engine whose resource root is a folder of the test's own.
class BakedSurface : public NavFixture {
protected:
    BakedSurface() {
        // The root is a folder named "content" inside the one made for this process. Log lines
        // show that name before the file's path, and cleaning up removes the parent with
        // everything in it.
        root_ = fs::temp_directory_path() / ("kuji-navbake-" + std::to_string(::getpid())) / "content";
        fs::remove_all(root_.parent_path());
        fs::create_directories(root_);
    }
    ~BakedSurface() override {
        // The scope refers to the engine, so it must go before it. All three go before the folder
        // that the engine has as its root.
        template_.reset();
        scope_.reset();
        world_.reset();
        fs::remove_all(root_.parent_path());
    }

    using MapMaker = std::function<std::unique_ptr<Node>()>;

    // A map made and put into a fresh engine (no meshes kept from before) with the root set; the
    // log read is that engine's.
    NavMeshSurface* PutFresh(const MapMaker& make) {
        // Also ends the pointer returned by the call before, since that surface lives in the old
        // engine's scene. A caller that needs the mesh for longer must hold its shared pointer.
        scope_.reset();
        template_.reset();
        world_ = std::make_unique<engine::Engine>();
        scope_ = std::make_unique<engine::Engine::Scope>(*world_);
        // Has to come before Instantiate: the surface gets its mesh as the map enters the scene,
        // and looks for a bake under this root.
        world_->GetSystem<engine::Resources>().SetRoot(root_);
        engine::Layers::LoadText(R"({"layers": ["Default", "Ground", "Walls"]})", "test layers");  // per engine
        engine::Log::Clear();
        // Made only after the layers are loaded, because the map makers look up layer numbers by
        // name.
        template_ = make();
        return world_->GetScene().Instantiate(*template_)->GetComponent<NavMeshSurface>();
    }

    // Bakes the map as its surface sees it; returns the file.
    fs::path Bake(const MapMaker& make) {
        NavMeshSurface* surface = PutFresh(make);
        // The surface's own fingerprint names the file, so the next surface with the same
        // colliders and settings looks for exactly this path.
        fs::path file = root_ / NavMeshFile::PathFor(surface->MeshFingerprint());
        // Write returns an error text, which is empty on success.
        EXPECT_EQ(NavMeshFile::Write(file, NavMeshFile::Encode(*surface->Mesh(), surface->MeshFingerprint())), "");
        return file;
    }

    fs::path root_;
    // Declared in this order so that they are also destroyed safely by default: the template
    // first, then the scope, then the engine it refers to.
    std::unique_ptr<engine::Engine> world_;
    std::unique_ptr<engine::Engine::Scope> scope_;
    std::unique_ptr<Node> template_;
};

TEST_F(BakedSurface, AMapWithABakeReadsItInsteadOfBuilding) {
    NavMeshSurface* first = PutFresh(RampMap);
    EXPECT_EQ(first->MeshOrigin(), NavMeshSurface::Origin::Built);
    // Holds the built mesh beyond its engine, which Bake replaces on the next line.
    std::shared_ptr<NavMeshData> built = first->Mesh();
    Bake(RampMap);

    NavMeshSurface* surface = PutFresh(RampMap);
    EXPECT_EQ(surface->MeshOrigin(), NavMeshSurface::Origin::Baked);
    EXPECT_TRUE(engine::Log::Contains("navmesh loaded in"));
    // RampMap starts from FloorWithWall, hence the name WallMap.
    EXPECT_TRUE(engine::Log::Contains("for 'WallMap' (" + std::to_string(built->PolygonCount()) + " polygons, baked)"));
    EXPECT_FALSE(engine::Log::Contains("navmesh built"));
    ExpectSameAnswers(*built, *surface->Mesh());
    EXPECT_TRUE(world_->GetSystem<engine::NavigationSystem>().HasMesh());

    // The read mesh is kept like a built one: the next load of the map reads nothing.
    engine::DestroyImmediate(surface->GetNode());
    engine::Log::Clear();
    // The template is unchanged and the engine is the same, so the kept mesh is taken before the
    // bake on disk is considered.
    EXPECT_EQ(world_->GetScene().Instantiate(*template_)->GetComponent<NavMeshSurface>()->MeshOrigin(),
              NavMeshSurface::Origin::Kept);
}

TEST_F(BakedSurface, AChangedMapFindsNoBakeAndBuilds) {
    Bake(RampMap);
    NavMeshSurface* surface = PutFresh([] {
        auto map = RampMap();
        AddFloor(*map, 100, 110, -5, 5);
        return map;
    });
    EXPECT_EQ(surface->MeshOrigin(), NavMeshSurface::Origin::Built);
    EXPECT_TRUE(engine::Log::Contains("navmesh built in"));
    // Only the added floor reaches x = 105, so a hit proves that the mesh came from the changed
    // map and not from the old bake.
    EXPECT_TRUE(surface->Mesh()->SamplePosition({105, 0, 0}, 1.0f));

    NavMeshSurface* otherSettings = PutFresh([] {
        auto map = RampMap();
        map->GetComponent<NavMeshSurface>()->settings.agentRadius = 0.7f;
        return map;
    });
    EXPECT_EQ(otherSettings->MeshOrigin(), NavMeshSurface::Origin::Built);
    // Finding no bake is no error. The log was cleared by the last PutFresh, so this covers the
    // map with the changed radius.
    for (const auto& line : engine::Log::Lines()) EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
}

TEST_F(BakedSurface, ABadBakeIsReportedByNameAndTheMeshIsBuiltInstead) {
    const fs::path file = Bake(RampMap);
    std::ifstream in(file, std::ios::binary);
    // The good bytes are kept in memory, since the cases below overwrite or delete the file.
    const Bytes good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Must be worked out now, while the engine made by Bake still holds the surface; the PutFresh
    // in the loop replaces it.
    const std::string shown = "content/" + NavMeshFile::PathFor(world_->GetScene().FindComponent<NavMeshSurface>()->MeshFingerprint());
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* reason;
    };
    auto writeCut = [&](size_t size) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(size));
    };
    const Case cases[] = {
        {"truncated", [&] { writeCut(good.size() - 10); }, "(truncated or padded)"},
        {"empty", [&] { writeCut(0); }, "too short for its header (0 of 104 bytes)"},
        {"a folder", [&] { fs::create_directories(file); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        // The case before may have left a file or, since the surface builds without a bake,
        // nothing else to reuse. Clearing the path also lets the folder case create a directory
        // there.
        fs::remove_all(file);
        c.damage();
        // A fresh engine has no kept mesh, so the surface is bound to try the bad file.
        NavMeshSurface* surface = PutFresh(RampMap);
        EXPECT_EQ(surface->MeshOrigin(), NavMeshSurface::Origin::Built) << c.name;
        EXPECT_TRUE(engine::Log::Contains(shown + ": ")) << c.name;
        EXPECT_TRUE(engine::Log::Contains(std::string(c.reason) + "; building the navigation mesh of 'WallMap' instead"))
            << c.name << ": " << (engine::Log::Lines().empty() ? "" : engine::Log::Lines().front().text);
        EXPECT_TRUE(engine::Log::Contains("navmesh built in")) << c.name;
        EXPECT_TRUE(surface->Mesh()->CalculatePath({-10, 0, 0}, {10, 0, 0}).status == engine::NavPathStatus::Complete);
    }
}

}  // namespace
