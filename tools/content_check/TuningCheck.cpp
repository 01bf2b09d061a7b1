/*
 * Checks the skill records of the scene's first UpgradesManager, where the number of prices sets
 * the number of levels. Run walks the records once, reporting unnamed and repeated ones and
 * passing the others to CheckRecord, which looks at a record on its own. CheckNeeds then compares
 * the records with the fields that features ask for, and CheckUpgradeRow compares level counts
 * with the upgrade row's template. Wherever a name occurs twice only its first record counts, and
 * each pass applies that rule itself. Levels are numbered from 0 throughout.
 */
#include "tools/content_check/TuningCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Node.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/UISkillLevel.h"
#include "game/player/UpgradesManager.h"
#include "tools/content_check/ContentReport.h"
#include "tools/content_check/JsonLocator.h"
#include "tools/content_check/LiteralNames.h"
#include "tools/content_check/LoadedContent.h"

namespace kuji::content_check {

namespace {

const char* const kFeature = "skill data";
// As the skill of a need, this stands for all records instead of a single name.
const char* const kEveryRecord = "*";
const char* const kUpgradeFeature = "upgrade screen";
const char* const kUpgradeRow = "SkillUpgrader";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Join(const std::string& path, const std::string& member) { return path + "/" + member; }

// The level entries a copy of the row takes: those on nodes that are active below the row's root.
// (A template is outside the scene, where nothing counts as active in the hierarchy.)
size_t ActiveEntries(const engine::Node& node) {
    // The node's own entries count without a look at its active flag, so the root of the row is
    // always included.
    size_t entries = node.GetComponents<UISkillLevel>().size();
    // An inactive child is skipped with everything beneath it, so an active entry under an
    // inactive parent does not count.
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (node.Child(i)->ActiveSelf()) entries += ActiveEntries(*node.Child(i));
    return entries;
}

}  // namespace

const UpgradesManager* TuningCheck::Find(const CheckContext& context) {
    std::vector<UpgradesManager*> managers = context.content.SceneComponents<UpgradesManager>();
    return managers.empty() ? nullptr : managers.front();
}

int TuningCheck::TopLevel(const UpgradesManager* manager, const std::string& skill) {
    if (!manager) return 0;
    // Three prices give 2. The size is cast before the subtraction because an unsigned 0 - 1 would
    // wrap; an empty list therefore gives 0, the same as an unknown skill.
    for (const SkillsDictionary& entry : manager->skillsDatas)
        if (entry.name == skill) return std::max<int>(0, static_cast<int>(entry.element.prices.size()) - 1);
    return 0;
}

std::vector<std::pair<std::string, size_t>> TuningCheck::Arrays(const SkillDatas& record) {
    // The names are compared with the fields of each need and appended to JSON paths, so they must
    // match the spelling in the content. The length of an array not listed here is checked by
    // neither CheckRecord nor CheckNeeds.
    return {{"colliderSize", record.colliderSize.size()},       {"colliderHeight", record.colliderHeight.size()},
            {"shootingSpeed", record.shootingSpeed.size()},     {"lifeDuration", record.lifeDuration.size()},
            {"animationSpeed", record.animationSpeed.size()},   {"explosionPrefab", record.explosionPrefab.size()},
            {"fxPrefab", record.fxPrefab.size()},               {"prices", record.prices.size()},
            {"sprites", record.sprites.size()}};
}

void TuningCheck::Run(const CheckContext& context) {
    if (!context.content.HasScene()) return;  // already reported as an error
    const UpgradesManager* manager = Find(context);
    if (!manager) {
        context.report.AddNeed(context.names.Landed(kFeature), kFeature, context.content.SceneFile(), "",
                               "no UpgradesManager in the scene: the skills have no tuning records");
        return;
    }
    std::string where = JsonLocator::SceneComponentOrNode(context.content.SceneDocument(), *manager);
    std::map<std::string, size_t> first;
    for (size_t i = 0; i < manager->skillsDatas.size(); ++i) {
        const SkillsDictionary& entry = manager->skillsDatas[i];
        std::string path = Join(where, "skillsDatas/" + std::to_string(i));
        // When the name is already there, emplace changes nothing and returns the earlier entry.
        // With the same name at 0 and 2, the second reports that it repeats record 0. Unnamed
        // records are tested first, so two of them are both reported as nameless and not as
        // repeats.
        auto [at, added] = first.emplace(entry.name, i);
        if (entry.name.empty()) {
            context.report.AddError(context.content.SceneFile(), Join(path, "name"),
                                    "a record without a name is never read");
        } else if (!added) {
            context.report.AddError(context.content.SceneFile(), Join(path, "name"),
                                    "record " + Quoted(entry.name) + " repeats record " + std::to_string(at->second) +
                                        ": only the first one is read");
        } else {
            CheckRecord(context, entry.element, entry.name, Join(path, "element"));
        }
    }
    // Both run even when records were faulty, since they look for different problems.
    CheckNeeds(context, *manager, where);
    CheckUpgradeRow(context, *manager, where);
}

void TuningCheck::CheckRecord(const CheckContext& context, const SkillDatas& record, const std::string& skill,
                              const std::string& recordPath) {
    const std::string file = context.content.SceneFile();
    const size_t levels = record.prices.size();
    // Without prices there is no level count to measure the other arrays against, so the remaining
    // tests are skipped.
    if (levels == 0) {
        context.report.AddError(file, Join(recordPath, "prices"), Quoted(skill) + " has no levels: prices is empty");
        return;
    }
    // With 3 levels, an array of 2 is reported, while 3 or more pass. Empty arrays pass as well:
    // whether one may be empty depends on the features that read it, which CheckNeeds decides.
    for (const auto& [field, size] : Arrays(record))
        if (size > 0 && size < levels)
            context.report.AddError(file, Join(recordPath, field),
                                    Quoted(skill) + " has " + std::to_string(levels) + " levels (prices) but " + field +
                                        " has " + std::to_string(size) + (size == 1 ? " entry" : " entries"));
    // Stops at the shorter of the two lengths: entries beyond the last level are ignored, and an
    // array that is too short was reported just above.
    for (size_t level = 0; level < record.fxPrefab.size() && level < levels; ++level)
        if (!record.fxPrefab[level])
            context.report.AddError(file, Join(recordPath, "fxPrefab/" + std::to_string(level)),
                                    Quoted(skill) + " has no skill object for level " + std::to_string(level));
    // A negative setting is treated as 0, meaning from the first level on, which also keeps the
    // cast to an unsigned type from giving a huge number.
    const size_t explodeFrom = static_cast<size_t>(std::max(0, record.explodeInTheEndAtLevel));
    // If explosions start at level 1 of 3, levels 1 and 2 need a template and level 0 may go
    // without. A start at or past the level count leaves nothing to check.
    for (size_t level = explodeFrom; level < record.explosionPrefab.size() && level < levels; ++level)
        if (!record.explosionPrefab[level])
            context.report.AddError(file, Join(recordPath, "explosionPrefab/" + std::to_string(level)),
                                    Quoted(skill) + " explodes from level " + std::to_string(explodeFrom) +
                                        " on but has no explosion for level " + std::to_string(level));
}

void TuningCheck::CheckNeeds(const CheckContext& context, const UpgradesManager& manager, const std::string& where) {
    const std::string file = context.content.SceneFile();
    for (const TuningNeed& need : context.names.tuning) {
        const bool landed = context.names.Landed(need.feature);
        // Starts afresh for each need, because every need walks all the records again.
        std::set<std::string> seen;
        for (size_t i = 0; i < manager.skillsDatas.size(); ++i) {
            const SkillsDictionary& entry = manager.skillsDatas[i];
            // Only the first record of a name is ever read.
            if (!seen.insert(entry.name).second) continue;
            // The name is noted as seen before this filter, which is harmless: a record passed
            // over here is not the one the need asks for.
            if (need.skill != kEveryRecord && entry.name != need.skill) continue;
            const SkillDatas& record = entry.element;
            std::string recordPath = Join(where, "skillsDatas/" + std::to_string(i) + "/element");
            for (const auto& [field, size] : Arrays(record)) {
                // Only an empty array that the need lists goes further; partly filled ones belong
                // to CheckRecord. An empty explosionPrefab is still accepted when no level
                // explodes, for example with 3 prices and explodeInTheEndAtLevel at 3, as the last
                // level is 2.
                if (size > 0 || std::find(need.fields.begin(), need.fields.end(), field) == need.fields.end()) continue;
                // An explosion is only read at the levels from explodeInTheEndAtLevel on.
                if (field == "explosionPrefab" && record.explodeInTheEndAtLevel >= static_cast<int>(record.prices.size()))
                    continue;
                context.report.AddNeed(landed, need.feature, file, Join(recordPath, field),
                                       Quoted(entry.name) + " has no " + field + " entries: they are read at every level");
            }
            // A named need concerns one record, and the first match is the one that is read.
            if (need.skill != kEveryRecord) break;
        }
        // A need for all records names none in particular, so no record can be missing for it.
        if (need.skill == kEveryRecord) continue;
        bool present = std::any_of(manager.skillsDatas.begin(), manager.skillsDatas.end(),
                                   [&](const SkillsDictionary& entry) { return entry.name == need.skill; });
        if (!present)
            context.report.AddNeed(landed, need.feature, file, Join(where, "skillsDatas"),
                                   "no record named " + Quoted(need.skill) + ": its power reads it");
    }
}

void TuningCheck::CheckUpgradeRow(const CheckContext& context, const UpgradesManager& manager,
                                  const std::string& where) {
    std::vector<ResourcesManager*> catalogues = context.content.SceneComponents<ResourcesManager>();
    // GetPrefab is asked only if the scene has a catalogue, and the first one is used, as with the
    // UpgradesManager.
    const engine::Node* row = catalogues.empty() ? nullptr : catalogues.front()->GetPrefab(kUpgradeRow);
    if (!row) return;  // the catalogue check reports a missing row template
    const size_t entries = ActiveEntries(*row);
    const bool landed = context.names.Landed(kUpgradeFeature);
    // With no entries at all every skill would fall short, so one report about the row replaces
    // one for each skill.
    if (entries == 0) {
        // PathOf finds the row only if it is itself a loaded asset; otherwise the path is empty
        // and the report names the scene file.
        std::string rowPath = context.content.PathOf(row);
        context.report.AddNeed(landed, kUpgradeFeature,
                               rowPath.empty() ? context.content.SceneFile() : context.content.FileOf(rowPath), "",
                               "the upgrade row " + Quoted(kUpgradeRow) +
                                   " has no active UISkillLevel entry: no skill level can be bought");
        return;
    }
    std::set<std::string> seen;
    for (size_t i = 0; i < manager.skillsDatas.size(); ++i) {
        const SkillsDictionary& entry = manager.skillsDatas[i];
        if (!seen.insert(entry.name).second) continue;
        const size_t levels = entry.element.prices.size();
        if (levels <= entries) continue;
        // The row's entries cover levels 0 to entries - 1. With 3 entries, a skill of 4 levels
        // gives "level 3" and one of 5 gives "levels 3 to 4". The subtraction cannot wrap, because
        // skills with no more levels than entries were skipped above.
        std::string unsold = levels - entries == 1 ? "level " + std::to_string(entries)
                                                   : "levels " + std::to_string(entries) + " to " +
                                                         std::to_string(levels - 1);
        context.report.AddNeed(landed, kUpgradeFeature, context.content.SceneFile(),
                               Join(where, "skillsDatas/" + std::to_string(i) + "/element/prices"),
                               Quoted(entry.name) + " has " + std::to_string(levels) + " levels (prices) but the "
                                   "upgrade row " + Quoted(kUpgradeRow) + " shows " + std::to_string(entries) + ": " +
                                   unsold + " can never be bought");
    }
}

}  // namespace kuji::content_check
