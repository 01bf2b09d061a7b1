#pragma once
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace kuji {

// One level entry of a skill row on the upgrade screen; it only holds its controls.
class UISkillLevel : public VDBehaviour {
public:
    engine::Ref<engine::Image> iSkill;   // the level's picture
    engine::Ref<engine::Image> iReward;  // advertisement badge
    engine::Ref<engine::Image> iBuy;     // buy highlight
    engine::Ref<engine::Image> iLock;    // owned overlay
    engine::Ref<engine::Button> bBuy;
    engine::Ref<engine::Text> tPrice;
};

}  // namespace kuji
