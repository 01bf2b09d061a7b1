#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Resources;

// What a loader gets for one file.
struct AssetSource {
    const std::string& path;         // resource path, "Anims/Run"
    const nlohmann::json& document;  // the parsed file
    LoadContext& context;            // report problems here; context.loadAsset loads other assets
    Resources& resources;
};

// Builds an asset from its file; null when the file cannot make one (its errors say why).
// Errors in single fields should keep the field's default and still return the asset.
using AssetLoader = std::function<std::unique_ptr<Object>(const AssetSource&)>;

// How each kind of file loads. A file names its kind in a top-level "kind" member; without one,
// the kind registered for its folder applies, and otherwise it is a prefab. Modules register
// their kinds from static initialisers (animator controllers, clips, sound parameters...).
class AssetKinds {
public:
    static constexpr const char* kPrefab = "Prefab";
    static constexpr const char* kJson = "Json";

    static void Register(std::string kind, AssetLoader loader);
    // Files under `folder` ("Sounds/Effects"), subfolders included, default to `kind`. The longest
    // registered folder wins.
    static void RegisterFolder(std::string folder, std::string kind);

    static const AssetLoader* Find(std::string_view kind);
    // The kind for a file at `path` that names none.
    static std::string DefaultKindFor(std::string_view path);
    // Every kind, prefab included, sorted.
    static std::vector<std::string> Kinds();
};

}  // namespace engine
