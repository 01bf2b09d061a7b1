#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

// A navigation mesh baked ahead into a small binary file of the content, so that a map's mesh is
// read at level load instead of built. A file is named after the fingerprint of what its mesh is
// built from (the geometry and the settings): a map that changed looks for another file, finds
// none, and builds. What is read back is the very mesh the build made, byte for byte.
class NavMeshFile {
public:
    static constexpr uint32_t kVersion = 1;
    // The folder of the baked files under the resource root.
    static constexpr const char* kFolder = "NavMeshes";
    // Files larger than this are refused unread.
    static constexpr uintmax_t kMaxFileBytes = 64u << 20;

    enum class Status { Loaded, Missing, Bad };
    struct Result {
        Status status = Status::Missing;
        std::shared_ptr<NavMeshData> mesh;  // set when Loaded
        std::string error;                  // what is wrong with the file when Bad
        bool Ok() const { return status == Status::Loaded; }
    };

    // "NavMeshes/0123456789abcdef.bin": where the mesh of `fingerprint` is baked, from the root.
    static std::string PathFor(uint64_t fingerprint);
    // Whether a file name is one that PathFor gives (sixteen hex digits, ".bin").
    static bool IsBakedFileName(const std::string& name);

    // The file's bytes for `mesh`, built from what has `fingerprint`.
    static std::vector<unsigned char> Encode(const NavMeshData& mesh, uint64_t fingerprint);
    // The mesh back from `bytes`, when they hold the mesh of `fingerprint` built with `settings`.
    // Anything else (short, damaged, another format or map) is Bad with the reason.
    static Result Decode(const std::vector<unsigned char>& bytes, uint64_t fingerprint,
                         const NavBuildSettings& settings);

    // Decode on a file's contents: Missing when there is no such file.
    static Result Read(const std::filesystem::path& file, uint64_t fingerprint, const NavBuildSettings& settings);
    // Writes `bytes` to `file` (its folder made when missing): "" or why it could not.
    static std::string Write(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);
};

}  // namespace engine
