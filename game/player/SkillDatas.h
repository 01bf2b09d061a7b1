/*
 * Holds the per-level tuning of a skill and tells the engine's serialization how to read it. The
 * lists run in parallel, so one level index picks the matching entry from each. Describe binds
 * every member to its data key and attaches a check that compares the price list with the other
 * lists and reports a shortfall as a load error. SkillsDictionary pairs such a record with the
 * name of its skill.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"

namespace kuji {

// A skill's tuning record: one entry per skill level in every array.
struct SkillDatas {
    std::vector<float> colliderSize;
    std::vector<float> colliderHeight;
    std::vector<float> shootingSpeed;
    std::vector<float> lifeDuration;
    std::vector<float> animationSpeed;
    // A single threshold for the whole skill, not a per-level entry like the lists around it.
    int explodeInTheEndAtLevel = 10;
    std::vector<engine::Ref<engine::Node>> explosionPrefab;
    std::vector<engine::Ref<engine::Node>> fxPrefab;
    std::vector<int> prices;
    std::vector<std::string> sprites;

    static void Describe(engine::RecordBuilder<SkillDatas>& b) {
        b.Field("colliderSize", &SkillDatas::colliderSize)
            .Field("colliderHeight", &SkillDatas::colliderHeight)
            .Field("shootingSpeed", &SkillDatas::shootingSpeed, {0})
            .Field("lifeDuration", &SkillDatas::lifeDuration, {0})
            .Field("animationSpeed", &SkillDatas::animationSpeed)
            .Field("explodeInTheEndAtLevel", &SkillDatas::explodeInTheEndAtLevel)
            .Field("explosionPrefab", &SkillDatas::explosionPrefab)
            .Field("fxPrefab", &SkillDatas::fxPrefab)
            .Field("prices", &SkillDatas::prices, {0})
            .Field("sprites", &SkillDatas::sprites)
            .Validate(CheckPricesCoverLevels);
    }

    // Each level is bought at its price: a shorter price list leaves the last levels unbuyable.
    static void CheckPricesCoverLevels(const SkillDatas& datas, engine::LoadContext& context, const std::string& path) {
        // The level count is the longest of these seven lists; explosionPrefab has no say in it.
        // With 5 collider sizes, 3 entries in the other lists and 4 prices, levels is 5 and the
        // error reads "levels, got 4".
        const size_t levels = std::max({datas.colliderSize.size(), datas.colliderHeight.size(),
                                        datas.shootingSpeed.size(), datas.lifeDuration.size(),
                                        datas.animationSpeed.size(), datas.fxPrefab.size(), datas.sprites.size()});
        // An empty price list passes, as does one longer than the level count; only a list that is
        // started but too short is reported.
        if (!datas.prices.empty() && datas.prices.size() < levels)
            context.Error(engine::JoinPath(path, "prices"), "expected a price for each of the " + std::to_string(levels) +
                                                                " levels, got " + std::to_string(datas.prices.size()));
    }
};

// A skill name with its tuning record.
struct SkillsDictionary {
    std::string name;
    SkillDatas element;

    static void Describe(engine::RecordBuilder<SkillsDictionary>& b) {
        b.Field("name", &SkillsDictionary::name).Field("element", &SkillsDictionary::element);
    }
};

}  // namespace kuji
