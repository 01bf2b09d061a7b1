/*
 * Maps each kind name to the loader that builds its assets, and folders to the kind their files
 * take by default. Register and RegisterFolder fill the two maps; DefaultKindFor picks a kind from
 * a path, and Find turns a kind into its loader.
 */
#include "engine/io/AssetKinds.h"

#include <algorithm>
#include <map>

#include "engine/io/JsonAsset.h"

namespace engine {
namespace {

struct KindTable {
    std::map<std::string, AssetLoader, std::less<>> loaders;
    std::map<std::string, std::string, std::less<>> folders;
};

// Shared by every engine: kinds register from static initialisers, then the table is only read.
KindTable& Table() {
    static auto* table = [] {
        auto* made = new KindTable();
        made->loaders[AssetKinds::kJson] = [](const AssetSource& source) -> std::unique_ptr<Object> {
            return std::make_unique<JsonAsset>(source.document);
        };
        return made;
    }();
    return *table;
}

bool IsUnder(std::string_view path, std::string_view folder) {
    // The slash check keeps whole folder names apart: "Sounds" covers "Sounds/Hit" but not
    // "SoundsOld/Hit".
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

void AssetKinds::Register(std::string kind, AssetLoader loader) {
    Table().loaders[std::move(kind)] = std::move(loader);
}

// Trailing slashes are cut because IsUnder expects none. "/" becomes the empty folder, which
// covers every path.
void AssetKinds::RegisterFolder(std::string folder, std::string kind) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    Table().folders[std::move(folder)] = std::move(kind);
}

const AssetLoader* AssetKinds::Find(std::string_view kind) {
    auto& loaders = Table().loaders;
    auto it = loaders.find(kind);
    return it == loaders.end() ? nullptr : &it->second;
}

std::string AssetKinds::DefaultKindFor(std::string_view path) {
    const std::string* best = nullptr;
    size_t bestLength = 0;
    for (auto& [folder, kind] : Table().folders) {
        // With "Sounds" (6) and "Sounds/Effects" (14) registered, "Sounds/Effects/Hit" takes the
        // kind of the second. The empty folder has length 0 and so yields to any other match.
        if ((folder.empty() || IsUnder(path, folder)) && (!best || folder.size() >= bestLength)) {
            best = &kind;
            bestLength = folder.size();
        }
    }
    return best ? *best : kPrefab;
}

std::vector<std::string> AssetKinds::Kinds() {
    // Listed by hand, since the table starts with no loader for prefabs.
    std::vector<std::string> kinds{kPrefab};
    for (auto& [kind, loader] : Table().loaders) kinds.push_back(kind);
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

}  // namespace engine
