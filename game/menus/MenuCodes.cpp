/*
 * Shows which codes the player's signs can form by switching existing rows on and off. Display and
 * ShowIfNew both get a sign count from SignsAt and pass it to List, which judges a row by the
 * letters in its node's name. ShowIfNew also saves the count, so the next call can tell whether
 * signs were added.
 */
#include "game/menus/MenuCodes.h"

#include <algorithm>

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"

namespace kuji {

namespace {

constexpr int FIRST_SIGNS = 3;
constexpr int LAST_THREE_SIGN_LEVEL = 5;

// Index of the code's highest sign (0 for A), or -1 for a letter off the normal panel.
int HighestSign(std::string_view code) {
    // An empty code returns this -1. A letter outside LETTERS returns 4, one past the last index,
    // which even a panel of four signs does not reach.
    int highest = -1;
    for (char letter : code) {
        size_t at = MenuCodes::LETTERS.find(letter);
        if (at == std::string_view::npos) return static_cast<int>(MenuCodes::LETTERS.size());
        highest = std::max(highest, static_cast<int>(at));
    }
    return highest;
}

}  // namespace

// Level 5 gives 3 signs and level 6 gives 4; the game's Ab4buttonRewarded makes it 4 at any level.
int MenuCodes::SignsAt(int level) {
    Game* current = game();
    bool fourth = level > LAST_THREE_SIGN_LEVEL || (current && current->Ab4buttonRewarded());
    return fourth ? FIRST_SIGNS + 1 : FIRST_SIGNS;
}

// "ABD" has highest sign 3, so it needs 4 signs. The empty test matters because -1 would pass the
// comparison.
bool MenuCodes::Castable(std::string_view code, int signs) { return !code.empty() && HighestSign(code) < signs; }

// "CodeAB" gives "AB". A name without the prefix gives an empty code, which Castable refuses, so
// List hides that row.
std::string MenuCodes::CodeOf(const engine::Node& row) {
    const std::string& name = row.Name();
    return name.starts_with(ROW_PREFIX) ? name.substr(ROW_PREFIX.size()) : std::string{};
}

bool MenuCodes::IsTaggedNew(const engine::Node& row) {
    for (size_t i = 0; i < row.ChildCount(); ++i)
        if (row.Child(i)->Name() == NEW_TAG) return row.Child(i)->ActiveSelf();
    return false;
}

void MenuCodes::Start() {
    if (bBack) bBack->AddListener([this] { Hide(); }, this);
}

void MenuCodes::Display() {
    AMenu::Display();
    DataManager* data = dataManager();
    int signs = SignsAt(data ? data->GetLevel() : DataManager::DEFAULT_LEVEL);
    // With the same count on both sides no code can be new, which clears the tags left by
    // ShowIfNew.
    List(signs, signs);
}

void MenuCodes::ShowIfNew() {
    DataManager* data = dataManager();
    if (!data) return;
    int signs = SignsAt(data->GetLevel());
    int seen = data->GetInt(CODES_SIGNS, 0);
    if (signs <= seen) return;
    // Saved before the test for a fresh save, so a first call stores 3 and shows nothing; a later
    // call with 4 then opens the screen.
    data->SetInt(CODES_SIGNS, signs);
    if (seen <= 0) return;
    // The base version is called on purpose: this class's own Display would list the rows without
    // tags.
    AMenu::Display();
    List(signs, seen);
}

void MenuCodes::List(int signs, int newFrom) {
    engine::Node* list = content.Get();
    if (!list) return;
    for (size_t i = 0; i < list->ChildCount(); ++i) {
        engine::Node* row = list->Child(i);
        std::string code = CodeOf(*row);
        row->SetActive(Castable(code, signs));
        bool fresh = Castable(code, signs) && !Castable(code, newFrom);
        for (size_t k = 0; k < row->ChildCount(); ++k)
            if (row->Child(k)->Name() == NEW_TAG) row->Child(k)->SetActive(fresh);
    }
}

std::vector<engine::Node*> MenuCodes::ShownRows() const {
    std::vector<engine::Node*> rows;
    if (engine::Node* list = content.Get())
        for (size_t i = 0; i < list->ChildCount(); ++i)
            if (list->Child(i)->ActiveSelf()) rows.push_back(list->Child(i));
    return rows;
}

KUJI_REGISTER_COMPONENT(MenuCodes) {
    type.Base<AMenu>()
        .Field("bBack", &MenuCodes::bBack)
        .Field("content", &MenuCodes::content)
        .Operation("ShowIfNew", &MenuCodes::ShowIfNew);
}

}  // namespace kuji
