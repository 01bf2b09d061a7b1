#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/content_check/CheckContext.h"

namespace kuji {
class UpgradesManager;
struct SkillDatas;
}  // namespace kuji

namespace kuji::content_check {

// The skills' tuning records (skillsDatas of the scene's UpgradesManager): a skill has as many
// levels as its record has prices, and every per-level array that is not empty covers them all;
// the arrays each power reads are there, with a template at every level that uses one, and the
// upgrade screen's row has an entry for every level.
class TuningCheck {
public:
    static void Run(const CheckContext& context);

    // The first UpgradesManager of the scene, or null.
    static const UpgradesManager* Find(const CheckContext& context);
    // The highest level of a skill: the last index of its record's prices, 0 without a record.
    static int TopLevel(const UpgradesManager* manager, const std::string& skill);
    // The per-level arrays of a record with their lengths, in declaration order.
    static std::vector<std::pair<std::string, size_t>> Arrays(const SkillDatas& record);

private:
    static void CheckRecord(const CheckContext& context, const SkillDatas& record, const std::string& skill,
                            const std::string& recordPath);
    static void CheckNeeds(const CheckContext& context, const UpgradesManager& manager, const std::string& where);
    // The upgrade screen sells one level per entry of its row template: every level needs one.
    static void CheckUpgradeRow(const CheckContext& context, const UpgradesManager& manager, const std::string& where);
};

}  // namespace kuji::content_check
