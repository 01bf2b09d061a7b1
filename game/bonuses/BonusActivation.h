#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/bonuses/BonusManager.h"

namespace engine {
class Image;
}

namespace kuji {

// One offer tile of the home screen's bonus panel: the bonus it offers and its weight in the draw.
class BonusActivation : public VDBehaviour {
public:
    engine::Color _greenColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Ref<engine::Image> _image;
    BonusManager::Bonus bonus = BonusManager::Bonus::None;
    int chance = 10;
    engine::Ref<engine::Node> active;  // shown while the tile's bonus is taken

    void Awake() override;
    void Update() override;

    void Activated();
    void Reset();
    // The tile can be pressed exactly while a rewarded advertisement is ready.
    void AssignInteractable();

private:
    void TakeOwnImage();
};

}  // namespace kuji
