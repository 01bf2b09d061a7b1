/*
 * Turns a navigation mesh into a checked block of bytes and back, and moves such blocks to and
 * from disk. Encode writes a fixed header, then the Detour tile with its runtime links cleared,
 * and fills in the checksum last. Read applies the file checks and passes the contents to Decode,
 * which tests the header, the checksum, the match with the caller's fingerprint and settings, and
 * then the tile's inner indices before Detour gets it. Both directions share the header's field
 * order and the two offsets derived from it, so a change to one side must be made on the other.
 */
#include "engine/nav/NavMeshFile.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <type_traits>

#include "engine/nav/internal/NavMeshDataImpl.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'K', 'N', 'A', 'V'};

// Decode compares settings with memcmp, so the type must be plain bytes without padding. A new
// setting changes the size and stops the build here, a reminder that the file layout has changed
// with it.
static_assert(std::is_trivially_copyable_v<NavBuildSettings> && sizeof(NavBuildSettings) == 12 * sizeof(float),
              "the settings are stored as their bytes");
static_assert(sizeof(Vec3) == 3 * sizeof(float), "bounds are stored as three floats");

// What comes before the tile, in this order, native byte order.
struct Header {
    char magic[4];
    uint32_t version;
    uint64_t fingerprint;
    NavBuildSettings settings;
    float boundsMin[3];
    float boundsMax[3];
    int32_t polygons;
    uint32_t tileBytes;
    uint64_t checksum;  // of every byte but its own
};
// With 48 bytes of settings this is 4 + 4 + 8 + 48 + 24 + 4 + 4 = 96, so the tile starts at byte
// 104. A field added to the header must be counted here too.
constexpr size_t kChecksumAt = 4 + 4 + 8 + sizeof(NavBuildSettings) + 24 + 4 + 4;
constexpr size_t kHeaderBytes = kChecksumAt + 8;

class ByteWriter {
public:
    explicit ByteWriter(std::vector<unsigned char>& out) : out_(out) {}
    template <class T>
    void Put(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        // Arrays bind by reference with their full type, so Put(kMagic) appends four characters
        // and not a pointer. The argument's type sets the stored width, hence the casts in Encode.
        out_.insert(out_.end(), bytes, bytes + sizeof(T));
    }

private:
    std::vector<unsigned char>& out_;
};

class ByteReader {
public:
    explicit ByteReader(const std::vector<unsigned char>& in) : in_(in) {}
    template <class T>
    void Take(T& value) {
        // Has no bounds check of its own: Decode makes sure that kHeaderBytes are there before the
        // first Take. memcpy also copes with fields that are not aligned in the buffer.
        std::memcpy(&value, in_.data() + at_, sizeof(T));
        at_ += sizeof(T);
    }

private:
    const std::vector<unsigned char>& in_;
    size_t at_ = 0;
};

// FNV-1a over the header before the checksum, then the tile: a damaged byte anywhere shows.
uint64_t Checksum(const std::vector<unsigned char>& file) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const unsigned char* data, size_t size) {
        // Each step can be undone (an exclusive or, then a product with an odd number modulo
        // 2^64), so two inputs of equal length that differ in a single byte cannot end in the same
        // hash.
        for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    };
    mix(file.data(), kChecksumAt);
    // Needs a file of at least kHeaderBytes, or the unsigned subtraction would wrap to a huge
    // size.
    mix(file.data() + kHeaderBytes, file.size() - kHeaderBytes);
    return hash;
}

// Where Detour finds each part of a tile (as dtNavMesh::addTile lays it out), from its header.
struct TileLayout {
    int64_t verts = 0, polys = 0, links = 0, detailMeshes = 0, detailVerts = 0, detailTris = 0, bvTree = 0,
            offMesh = 0, end = 0;

    explicit TileLayout(const dtMeshHeader& h) {
        // Rounds up to a multiple of four, as Detour does for each part: 5 becomes 8, and 8 stays
        // 8.
        auto align = [](int64_t bytes) { return (bytes + 3) & ~int64_t{3}; };
        verts = align(sizeof(dtMeshHeader));
        polys = verts + align(int64_t{sizeof(float)} * 3 * h.vertCount);
        links = polys + align(int64_t{sizeof(dtPoly)} * h.polyCount);
        detailMeshes = links + align(int64_t{sizeof(dtLink)} * h.maxLinkCount);
        detailVerts = detailMeshes + align(int64_t{sizeof(dtPolyDetail)} * h.detailMeshCount);
        detailTris = detailVerts + align(int64_t{sizeof(float)} * 3 * h.detailVertCount);
        bvTree = detailTris + align(int64_t{4} * h.detailTriCount);
        offMesh = bvTree + align(int64_t{sizeof(dtBVNode)} * h.bvNodeCount);
        end = offMesh + align(int64_t{sizeof(dtOffMeshConnection)} * h.offMeshConCount);
    }
};

bool Finite(const float* values, int64_t count) {
    for (int64_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// The header's counts against the tile's size, and the bounds Detour divides and quantises by.
std::string CheckTileHeader(const dtMeshHeader& h, size_t size) {
    if (h.magic != DT_NAVMESH_MAGIC) return "the mesh tile has the wrong magic";
    if (h.version != DT_NAVMESH_VERSION)
        return "the mesh tile has Detour version " + std::to_string(h.version) + ", expected " +
               std::to_string(DT_NAVMESH_VERSION);
    constexpr int kMaxCount = 1 << 20;
    // These limits come before TileLayout multiplies the counts, so its 64-bit sums cannot
    // overflow or run backwards on negative values.
    for (int count : {h.vertCount, h.maxLinkCount, h.detailVertCount, h.detailTriCount, h.bvNodeCount})
        if (count < 0 || count > kMaxCount) return "the mesh tile has a count out of range";
    if (h.polyCount < 1 || h.polyCount > 0xffff) return "the mesh tile has no polygons or too many";
    if (h.detailMeshCount < 0 || h.detailMeshCount > kMaxCount || h.offMeshConCount < 0 ||
        h.offMeshConCount > kMaxCount)
        return "the mesh tile has a count out of range";
    if (TileLayout(h).end != static_cast<int64_t>(size)) return "the mesh tile's size does not match its counts";
    // When it adds a tile, Detour ends the list of free links at index maxLinkCount - 1; with no
    // links that write would land before the array.
    if (h.maxLinkCount < 1) return "the mesh tile has no room for links";
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return "the mesh tile has off-mesh connections";
    if (h.detailMeshCount != h.polyCount) return "the mesh tile's detail meshes do not match its polygons";
    // Width and depth must be above zero because Detour takes the tile size from them and divides
    // by it. Height may be zero, as on a perfectly flat mesh.
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !(h.bmax[0] > h.bmin[0]) || !(h.bmax[2] > h.bmin[2]) ||
        !(h.bmax[1] >= h.bmin[1]))
        return "the mesh tile has bad bounds";
    if (!std::isfinite(h.bvQuantFactor) || !(h.bvQuantFactor > 0.0f)) return "the mesh tile has a bad quantisation";
    // Detour stores bounding volume corners as 16-bit integers, so the scaled extent has to fit:
    // 100 units at a factor of 10 give 1000, well below 65535.
    for (int axis = 0; axis < 3; ++axis)
        if ((h.bmax[axis] - h.bmin[axis]) * h.bvQuantFactor > 65535.0f) return "the mesh tile has a bad quantisation";
    return {};
}

// Every index a query follows stays inside its array: a damaged file fails here, not in Detour.
std::string CheckTile(const unsigned char* data, size_t size) {
    if (size < sizeof(dtMeshHeader)) return "the mesh tile is shorter than its header";
    // `data` must be aligned for these casts, which is why Decode passes its dtAlloc copy and not
    // the bytes inside the file buffer.
    const auto& h = *reinterpret_cast<const dtMeshHeader*>(data);
    if (std::string bad = CheckTileHeader(h, size); !bad.empty()) return bad;
    TileLayout layout(h);
    const auto* verts = reinterpret_cast<const float*>(data + layout.verts);
    const auto* polys = reinterpret_cast<const dtPoly*>(data + layout.polys);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(data + layout.detailMeshes);
    const auto* detailVerts = reinterpret_cast<const float*>(data + layout.detailVerts);
    const auto* detailTris = data + layout.detailTris;
    const auto* nodes = reinterpret_cast<const dtBVNode*>(data + layout.bvTree);
    if (!Finite(verts, int64_t{3} * h.vertCount) || !Finite(detailVerts, int64_t{3} * h.detailVertCount))
        return "the mesh tile has a vertex that is not a finite number";
    for (int p = 0; p < h.polyCount; ++p) {
        const dtPoly& poly = polys[p];
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return "polygon " + std::to_string(p) + " of the mesh tile is malformed";
        for (int v = 0; v < poly.vertCount; ++v) {
            const unsigned short neighbour = poly.neis[v];
            // Neighbours are stored as index + 1, with 0 for an edge that has none, so a value
            // equal to polyCount is still valid. Edges marked DT_EXT_LINK hold a side of the tile
            // instead of an index.
            if (poly.verts[v] >= h.vertCount || (!(neighbour & DT_EXT_LINK) && neighbour > h.polyCount))
                return "polygon " + std::to_string(p) + " of the mesh tile has an index out of range";
        }
        const dtPolyDetail& detail = details[p];
        // Widened to 64 bits before adding: a base of 4294967295 plus 1 would wrap to 0 in 32 bits
        // and pass.
        if (int64_t{detail.vertBase} + detail.vertCount > h.detailVertCount ||
            int64_t{detail.triBase} + detail.triCount > h.detailTriCount)
            return "detail mesh " + std::to_string(p) + " of the mesh tile is out of range";
        for (int t = 0; t < detail.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (detailTris[(detail.triBase + t) * 4 + k] >= poly.vertCount + detail.vertCount)
                    return "detail mesh " + std::to_string(p) + " of the mesh tile has an index out of range";
    }
    for (int n = 0; n < h.bvNodeCount; ++n) {
        const int i = nodes[n].i;
        // A leaf holds a polygon index, an inner node the negated distance to the node that
        // follows its subtree. That jump may land exactly on the end: of 7 nodes, node 3 may hold
        // -4 (3 + 4 = 7) but not -5.
        if (i >= h.polyCount || (i < 0 && int64_t{n} - i > h.bvNodeCount))
            return "bounding volume node " + std::to_string(n) + " of the mesh tile is out of range";
    }
    return {};
}

// The tile as dtCreateNavMeshData made it: the links Detour adds when it takes the tile are
// cleared, so that equal builds give equal files.
std::vector<unsigned char> PristineTile(const dtMeshTile& tile) {
    // Works on a copy, because the live mesh still needs its links.
    std::vector<unsigned char> bytes(tile.data, tile.data + tile.dataSize);
    const auto& h = *reinterpret_cast<const dtMeshHeader*>(bytes.data());
    TileLayout layout(h);
    std::memset(bytes.data() + layout.links, 0, static_cast<size_t>(layout.detailMeshes - layout.links));
    auto* polys = reinterpret_cast<dtPoly*>(bytes.data() + layout.polys);
    for (int p = 0; p < h.polyCount; ++p) polys[p].firstLink = 0;
    return bytes;
}

NavMeshFile::Result Bad(std::string error) {
    NavMeshFile::Result result;
    result.status = NavMeshFile::Status::Bad;
    result.error = std::move(error);
    return result;
}

std::string Hex(uint64_t value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right and keeps leading zeros: 0x2a gives fourteen zeros, then "2a". The
    // fixed width is what IsBakedFileName relies on.
    for (int i = 15; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 15];
    return text;
}

}  // namespace

std::string NavMeshFile::PathFor(uint64_t fingerprint) { return std::string(kFolder) + "/" + Hex(fingerprint) + ".bin"; }

bool NavMeshFile::IsBakedFileName(const std::string& name) {
    if (name.size() != 20 || name.compare(16, 4, ".bin") != 0) return false;
    // Capitals are refused because Hex writes small letters. The casts matter: a negative char
    // passed to isxdigit is undefined behaviour.
    for (size_t i = 0; i < 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

std::vector<unsigned char> NavMeshFile::Encode(const NavMeshData& mesh, uint64_t fingerprint) {
    const NavMeshData::Impl& impl = mesh.GetImpl();
    std::vector<unsigned char> tile = PristineTile(impl.Tile());
    std::vector<unsigned char> bytes;
    bytes.reserve(kHeaderBytes + tile.size());
    ByteWriter out(bytes);
    out.Put(kMagic);
    out.Put(kVersion);
    out.Put(fingerprint);
    out.Put(impl.settings);
    out.Put(impl.boundsMin);
    out.Put(impl.boundsMax);
    out.Put(static_cast<int32_t>(impl.polygons));
    out.Put(static_cast<uint32_t>(tile.size()));
    // Holds the checksum's place. Checksum skips these eight bytes, and the real value is copied
    // over them once the tile is in.
    out.Put(uint64_t{0});
    bytes.insert(bytes.end(), tile.begin(), tile.end());
    const uint64_t checksum = Checksum(bytes);
    std::memcpy(bytes.data() + kChecksumAt, &checksum, sizeof checksum);
    return bytes;
}

NavMeshFile::Result NavMeshFile::Decode(const std::vector<unsigned char>& bytes, uint64_t fingerprint,
                                        const NavBuildSettings& settings) {
    if (bytes.size() < kHeaderBytes)
        return Bad("too short for its header (" + std::to_string(bytes.size()) + " of " +
                   std::to_string(kHeaderBytes) + " bytes)");
    Header header{};
    ByteReader in(bytes);
    in.Take(header.magic);
    in.Take(header.version);
    in.Take(header.fingerprint);
    in.Take(header.settings);
    in.Take(header.boundsMin);
    in.Take(header.boundsMax);
    in.Take(header.polygons);
    in.Take(header.tileBytes);
    in.Take(header.checksum);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return Bad("not a baked navigation mesh (wrong magic)");
    if (header.version != kVersion)
        return Bad("format version " + std::to_string(header.version) + ", expected " + std::to_string(kVersion));
    const size_t tileBytes = bytes.size() - kHeaderBytes;
    if (header.tileBytes != tileBytes)
        return Bad("mesh of " + std::to_string(tileBytes) + " bytes where the header says " +
                   std::to_string(header.tileBytes) + " (truncated or padded)");
    // Comes before the fingerprint and settings comparisons, so a damaged file is reported as
    // damaged and not as baked for another map.
    if (Checksum(bytes) != header.checksum) return Bad("damaged (checksum does not match)");
    if (header.fingerprint != fingerprint)
        return Bad("baked for other geometry (fingerprint " + Hex(header.fingerprint) + ")");
    // Compares bytes, not values, so a float setting of -0.0 does not match 0.0.
    if (std::memcmp(&header.settings, &settings, sizeof settings) != 0) return Bad("baked with other settings");
    if (!Finite(header.boundsMin, 3) || !Finite(header.boundsMax, 3)) return Bad("bounds are not finite numbers");
    const unsigned char* tileData = bytes.data() + kHeaderBytes;

    // Detour reads the tile in place: an aligned copy of its own, checked before it is handed over.
    auto* tile = static_cast<unsigned char*>(dtAlloc(tileBytes, DT_ALLOC_PERM));
    if (!tile) return Bad("out of memory");
    std::memcpy(tile, tileData, tileBytes);
    if (std::string broken = CheckTile(tile, tileBytes); !broken.empty()) {
        dtFree(tile);
        return Bad(broken);
    }
    const int polygons = reinterpret_cast<const dtMeshHeader*>(tile)->polyCount;
    if (header.polygons != polygons) {
        dtFree(tile);
        return Bad("polygon count " + std::to_string(header.polygons) + " where the mesh has " + std::to_string(polygons));
    }
    auto impl = std::make_unique<NavMeshData::Impl>();
    // From this call on the tile belongs to `impl`, even on failure, so this exit does not free
    // it.
    if (std::string failed = impl->Init(tile, static_cast<int>(tileBytes)); !failed.empty()) return Bad(failed);
    impl->settings = settings;
    impl->boundsMin = ToVec3(header.boundsMin);
    impl->boundsMax = ToVec3(header.boundsMax);
    impl->polygons = polygons;
    Result result;
    result.status = Status::Loaded;
    // make_shared cannot reach the private constructor; this class can, as a friend.
    result.mesh = std::shared_ptr<NavMeshData>(new NavMeshData(std::move(impl)));
    return result;
}

NavMeshFile::Result NavMeshFile::Read(const std::filesystem::path& file, uint64_t fingerprint,
                                      const NavBuildSettings& settings) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // A default Result has status Missing, so an absent file is told apart from a Bad one and
    // carries no error text.
    if (!std::filesystem::exists(status)) return {};
    if (!std::filesystem::is_regular_file(status)) return Bad("not a regular file");
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return Bad("could not be read (" + error.message() + ")");
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes) return Bad("too large (" + std::to_string(size) + " bytes)");
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return Bad("could not be read");
    return Decode(bytes, fingerprint, settings);
}

std::string NavMeshFile::Write(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::error_code error;
    // A bare file name has no parent, and there is no folder to make. `error` then stays clear for
    // the check below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) return "could not make the folder (" + error.message() + ")";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return "could not be written";
    // Buffered bytes may reach the disk only on close, so a full disk can first show up here; the
    // stream is tested again afterwards.
    out.close();
    if (!out) return "could not be written";
    return {};
}

}  // namespace engine
