#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace kuji {

class Character;

// One tile of the skin screen: a tap anywhere on it selects its skin when unlocked and buys it when
// locked (the price tag buys too). Everything it shows is read from the stored data every frame.
class MenuSkinsButton : public AMenu {
public:
    engine::Ref<engine::Button> bt;       // the select button (the whole tile)
    engine::Ref<engine::Button> iCost;    // the buy button; its child text shows the price
    engine::Ref<engine::Image> iButton;   // the tile's background, tinted when selected
    engine::Ref<engine::Image> iIcon;
    engine::Ref<engine::Image> iLock;     // kept hidden
    engine::Color colorActive = engine::Color::white;
    engine::Ref<engine::Text> _tPrice;
    engine::Ref<Character> _character;

    void SetCharacter(Character* c);
    void Payment(const std::string& label);

    Character* GetCharacter() const;

    void Start() override;
    void Update() override;

private:
    void OnTile();
    void Select();
    void Refresh();
};

}  // namespace kuji
