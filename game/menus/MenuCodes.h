#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/AMenu.h"

namespace engine {
class Button;
}

namespace kuji {

// The codes screen: every code the player's signs can form, each with its signs, its name and
// what it does. Opened from the upgrade screen, and shown by itself once over the home screen
// when new signs bring new codes, those codes tagged as new.
class MenuCodes : public AMenu {
public:
    // How many signs the player had when the screen last showed by itself.
    static inline const std::string CODES_SIGNS = "CODES_SIGNS";
    static inline const std::string ROW_PREFIX = "Code";
    static inline const std::string NEW_TAG = "New";
    static constexpr std::string_view LETTERS = "ABCD";

    engine::Ref<engine::Button> bBack;
    engine::Ref<engine::Node> content;  // one row per code, named "Code" and its letters

    // The sign buttons a level offers: A to C, and D from level 6 on.
    static int SignsAt(int level);
    // True when each letter of `code` is among the first `signs` letters.
    static bool Castable(std::string_view code, int signs);

    // Lists the codes of the stored level's signs; none tagged new.
    void Display() override;
    // Called when the home screen shows: the screen comes up, once, when the stored level
    // brings more signs than it last showed with. A fresh save only takes note: the first
    // level teaches its own codes.
    void ShowIfNew();

    // The rows shown, in order, and whether a row's code is tagged new.
    std::vector<engine::Node*> ShownRows() const;
    static std::string CodeOf(const engine::Node& row);
    static bool IsTaggedNew(const engine::Node& row);

    void Start() override;

private:
    void List(int signs, int newFrom);
};

}  // namespace kuji
