#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace kuji::fuzz {

// One content loader fed arbitrary bytes as one of its files, the way the game reads it: the
// bytes are written under a scratch resource root and loaded through the resource root. Anything
// but a clear content error (a crash, a hang, a sanitizer report) is a finding.
class ContentFuzz {
public:
    enum class Kind { Prefab, Scene, Animator, Sound, Strings };

    // "prefab", "scene", "animator", "sound", "strings".
    static bool KindFromName(const std::string& name, Kind& kind);
    static const char* NameOf(Kind kind);
    static std::vector<Kind> AllKinds();
    // The shipped content files that seed `kind`'s corpus, under `contentRoot`.
    static std::vector<std::filesystem::path> SeedFiles(Kind kind, const std::filesystem::path& contentRoot);

    explicit ContentFuzz(Kind kind);
    ~ContentFuzz();
    ContentFuzz(const ContentFuzz&) = delete;
    ContentFuzz& operator=(const ContentFuzz&) = delete;

    // Loads `data` as the fuzzed file; returns the number of content errors it gave.
    size_t Run(const uint8_t* data, size_t size);

private:
    std::string ResourcePathOfInput() const;
    size_t LoadInput();

    Kind kind_;
    std::filesystem::path root_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace kuji::fuzz
