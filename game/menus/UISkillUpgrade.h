#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Image;
}

namespace kuji {

struct SkillDatas;
class UISkillLevel;

// One skill's row on the upgrade screen: an entry per level, owned ones checked, the next one
// for sale (with coins, or for a rewarded advertisement when the coins fall short).
class UISkillUpgrade : public VDBehaviour {
public:
    static constexpr float DIMMED_PRICE_ALPHA = 0.5f;

    engine::Ref<engine::Image> iBg;
    std::string skillName;  // kept for the scene; the row works from _skill
    std::vector<engine::Ref<UISkillLevel>> _levels;
    std::string _skill;
    bool _isSetup = false;
    int _level = 0;  // the true level inside Setup and UpgradeSkill only (see Start)

    void Setup(const std::string& skill);
    void SetupLevel(int currentLvl, const SkillDatas& datas);
    void UpgradeSkill(int lvl, const SkillDatas& skillDatas);
    bool HasEnoughGold(int price) const;

    UISkillLevel* Level(int index) const;
    int EntryCount(const SkillDatas& datas) const;  // level entries that have a price

    void Start() override;
    void Update() override;

private:
    void Buy(int level);
    void ShowAffordability(UISkillLevel& entry, int coins);
};

}  // namespace kuji
