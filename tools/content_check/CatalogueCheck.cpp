/*
 * Compares the resource catalogue with the content on disk and reports entries that are absent,
 * repeated or out of reach. Run starts with the two checks that need only files, resources loaded
 * by path and numbered characters, and goes on to the named lists and the maps once the scene has
 * a ResourcesManager to read them from. The checks share no state except the context, which
 * supplies content and names and collects the findings. Plain faults go to AddError, while names
 * that features ask for go to AddNeed together with whether such a feature has landed.
 */
#include "tools/content_check/CatalogueCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "engine/core/Node.h"
#include "engine/io/Resources.h"
#include "game/flow/Map.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Character.h"
#include "tools/content_check/ContentReport.h"
#include "tools/content_check/JsonLocator.h"
#include "tools/content_check/LiteralNames.h"
#include "tools/content_check/LoadedContent.h"

namespace kuji::content_check {

namespace {

// Serves both as the key looked up with Landed and as the label shown in the report, so the two
// can't drift apart.
const char* const kCatalogueFeature = "resource catalogue";

// Tells a missing file from one that is present but fails to load, since Asset gives null for
// both. The error_code overload makes a file system failure come back as false instead of
// throwing.
bool FileExists(const LoadedContent& content, const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(content.Root() / (path + ".json"), error);
}

// Numbers of the files "<folder>/<stem><number>" directly in the folder, by number.
std::map<int, std::string> NumberedPaths(const LoadedContent& content, const std::string& folder,
                                         const std::string& stem) {
    std::map<int, std::string> numbered;
    // At most nine digits keep std::stoi within int, and the ban on leading zeros gives each
    // number a single spelling: "Character10" matches, "Character01" does not. The folder and stem
    // enter the pattern unescaped, so they must hold no regex metacharacters.
    const std::regex pattern(folder + "/" + stem + "(0|[1-9][0-9]{0,8})");
    for (const std::string& path : content.PathsUnder(folder)) {
        std::smatch match;
        // regex_match has to cover the whole path, so files in deeper folders drop out even if
        // PathsUnder lists them.
        if (std::regex_match(path, match, pattern)) numbered[std::stoi(match[1].str())] = path;
    }
    return numbered;
}

}  // namespace

void CatalogueCheck::Run(const CheckContext& context) {
    CheckResources(context);
    CheckCharacters(context);
    if (!context.content.HasScene()) return;  // already reported as an error
    std::vector<ResourcesManager*> catalogues = context.content.SceneComponents<ResourcesManager>();
    if (catalogues.empty()) {
        context.report.AddNeed(context.names.Landed(kCatalogueFeature), kCatalogueFeature, context.content.SceneFile(), "",
                               "no ResourcesManager in the scene: maps, characters and named templates have no catalogue");
        return;
    }
    // When the scene holds several managers, only the first is checked.
    const ResourcesManager& catalogue = *catalogues.front();
    std::string where = JsonLocator::SceneComponentOrNode(context.content.SceneDocument(), catalogue);
    CheckList(context, where, "prefabs", catalogue.prefabs);
    CheckList(context, where, "fxPrefab", catalogue.fxPrefab);
    CheckList(context, where, "skills", catalogue.skills);
    CheckList(context, where, "explosions", catalogue.explosions);
    CheckMaps(context, catalogue);
}

// Works in two passes: the first indexes the entries by name and reports faults in the list
// itself, the second looks up the names the game needs in that index. The index therefore has to
// be complete before the second pass starts.
void CatalogueCheck::CheckList(const CheckContext& context, const std::string& where,
                               const std::string& list, const std::vector<Dictionary>& entries) {
    const std::string file = context.content.SceneFile();
    const std::string listPath = where + "/" + list;
    std::map<std::string, size_t> first;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Dictionary& entry = entries[i];
        std::string entryPath = listPath + "/" + std::to_string(i);
        // emplace leaves an existing key alone, so the map keeps the lowest index for a name. For
        // the names A, B, A the third call adds nothing, at->second is 0, and the error lands on
        // "/2/name". A repeated entry gets this error alone, even if its template is missing too.
        auto [at, added] = first.emplace(entry.name, i);
        if (!added) {
            context.report.AddError(file, entryPath + "/name",
                                    "entry \"" + entry.name + "\" repeats entry " + std::to_string(at->second) +
                                        ": lookups return the first one");
        } else if (!entry.element) {
            context.report.AddError(file, entryPath + "/element",
                                    "entry \"" + entry.name + "\" has no template");
        }
    }
    auto needs = context.names.lists.find(list);
    // A list that has no required names is finished here; its own entries have been checked by
    // now.
    if (needs == context.names.lists.end()) return;
    for (const NameNeed& need : needs->second) {
        auto found = first.find(need.name);
        if (found != first.end()) continue;  // an entry without a template is reported above
        context.report.AddNeed(context.names.AnyLanded(need.features), context.names.Label(need.features), file,
                               listPath, "no entry named \"" + need.name + "\"");
    }
}

void CatalogueCheck::CheckResources(const CheckContext& context) {
    for (const NameNeed& need : context.names.resources) {
        if (context.content.Asset(need.name)) continue;
        // Asset has returned null, so the file on disk decides whether the message speaks of a
        // load failure or a missing file.
        std::string message = FileExists(context.content, need.name)
                                  ? "does not load, and the game loads \"" + need.name + "\" by path"
                                  : "missing: the game loads \"" + need.name + "\" by path";
        context.report.AddNeed(context.names.AnyLanded(need.features), context.names.Label(need.features),
                               context.content.FileOf(need.name), "", message);
    }
}

// Replays the catalogue's loading loop over the files in ascending order, which the ordered map
// provides. The walk stops at the first gap, unloadable file or root without a Character, and
// files beyond that point are not opened or compared by label.
void CatalogueCheck::CheckCharacters(const CheckContext& context) {
    LoadedContent& content = context.content;
    std::map<int, std::string> numbered = NumberedPaths(content, "Characters", "Character");
    std::map<std::string, std::string> labels;  // label -> first character path
    int expected = 0;
    bool stopped = false;  // the catalogue's loading loop has stopped before this file
    for (const auto& [number, path] : numbered) {
        // With files 0, 1 and 3, expected is 2 when number 3 comes up, so the gap is found there.
        // The inner loop reports the files above the gap in one go, and the stopped flag keeps
        // them from being reported again as the outer loop reaches them.
        if (!stopped && number != expected) {
            stopped = true;
            for (const auto& [later, laterPath] : numbered)
                if (later > expected)
                    context.report.AddError(content.FileOf(laterPath), "",
                                            "never loaded: characters load from Character0 up to the first missing "
                                            "number, and Character" + std::to_string(expected) + " is missing");
        }
        if (stopped) continue;
        ++expected;
        // dynamic_cast of a null pointer is null, so an asset that did not load and one that is
        // not a node take the same branch.
        auto* root = dynamic_cast<engine::Node*>(content.Asset(path));
        if (!root) {
            stopped = true;  // its load errors are reported; the catalogue stops here as well
            continue;
        }
        Character* character = root->GetComponent<Character>();
        if (!character) {
            context.report.AddError(content.FileOf(path), "",
                                    "the root has no Character component: the catalogue stops here and loads no "
                                    "later character");
            stopped = true;
            continue;
        }
        // The first path to use a label stays in the map, so a third character with the same label
        // is also reported against the first.
        auto [first, added] = labels.emplace(character->label, path);
        if (!added) {
            const nlohmann::json* document = content.Document(path);
            std::string where = document ? JsonLocator::PrefabComponent(*document, *character) : "";
            context.report.AddError(content.FileOf(path), where.empty() ? "" : where + "/label",
                                    "label \"" + character->label + "\" is also the label of " + first->second +
                                        ": choosing it picks that one");
        }
    }
}

// Map files count from 0 and levels from 1: a count of 3 covers Map0 to Map2, played as levels 1
// to 3. A count of zero or less checks nothing.
void CatalogueCheck::CheckMaps(const CheckContext& context, const ResourcesManager& catalogue) {
    LoadedContent& content = context.content;
    const int count = catalogue._numberMaps;  // after creation: the authored value, or the count of map files
    for (int index = 0; index < count; ++index) {
        std::string path = "Maps/Map" + std::to_string(index);
        std::string level = std::to_string(index + 1);
        engine::Object* asset = content.Asset(path);
        if (!asset) {
            if (!FileExists(content, path))
                context.report.AddError(content.FileOf(path), "",
                                        "missing: the catalogue counts " + std::to_string(count) +
                                            " map templates, so level " + level + " plays " + path);
            continue;  // a file that does not load has its errors reported already
        }
        if (!engine::Resources::As<Map>(asset))
            context.report.AddError(content.FileOf(path), "",
                                    "the root has no Map component: level " + level + " would have no map");
    }
}

}  // namespace kuji::content_check
