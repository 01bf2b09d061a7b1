#pragma once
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
    int explodeInTheEndAtLevel = 10;
    std::vector<engine::Ref<engine::Node>> explosionPrefab;
    std::vector<engine::Ref<engine::Node>> fxPrefab;
    std::vector<int> prices;
    std::vector<std::string> sprites;

    static void Describe(engine::RecordBuilder<SkillDatas>& b) {
        b.Field("colliderSize", &SkillDatas::colliderSize)
            .Field("colliderHeight", &SkillDatas::colliderHeight)
            .Field("shootingSpeed", &SkillDatas::shootingSpeed)
            .Field("lifeDuration", &SkillDatas::lifeDuration)
            .Field("animationSpeed", &SkillDatas::animationSpeed)
            .Field("explodeInTheEndAtLevel", &SkillDatas::explodeInTheEndAtLevel)
            .Field("explosionPrefab", &SkillDatas::explosionPrefab)
            .Field("fxPrefab", &SkillDatas::fxPrefab)
            .Field("prices", &SkillDatas::prices)
            .Field("sprites", &SkillDatas::sprites);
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
