// The codes screen on the shipped scene: what it lists for the signs of the stored level, that
// it comes up by itself exactly once when new signs bring new codes, and its texts in every
// language.
#include <set>

#include "MenusScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/bonuses/Bonuses.h"
#include "game/menus/MenuCodes.h"
#include "game/player/ComboTable.h"
#include "game/services/I18nManager.h"
#include "game/services/LocalizedText.h"

namespace menus {
namespace {

using kuji::MenuCodes;

class CodesScreen : public MenusScene {
protected:
    MenuCodes* codes() const { return game()->menuCodes.Get(); }
    bool CodesShown() const { return codes()->GetNode()->ActiveSelf(); }
    std::set<std::string> ShownCodes() const {
        std::set<std::string> shown;
        for (engine::Node* row : codes()->ShownRows()) shown.insert(MenuCodes::CodeOf(*row));
        return shown;
    }
    std::set<std::string> TaggedNew() const {
        std::set<std::string> tagged;
        for (engine::Node* row : codes()->ShownRows())
            if (MenuCodes::IsTaggedNew(*row)) tagged.insert(MenuCodes::CodeOf(*row));
        return tagged;
    }
    // Every code of the combo table made of the first `signs` letters.
    static std::set<std::string> TableCodes(int signs, int atLeastSigns = 0) {
        std::set<std::string> result;
        for (const kuji::ComboTable::Entry& entry : kuji::ComboTable::Entries()) {
            std::string code(entry.code);
            if (MenuCodes::Castable(code, signs) && !MenuCodes::Castable(code, atLeastSigns)) result.insert(code);
        }
        return result;
    }
    void GoHomeAtLevel(int level) {
        data()->SetInt(kuji::DataManager::LEVEL, level);
        game()->setState(kuji::Game::States::Playing);
        Frames(1);
        game()->setState(kuji::Game::States::Home);
        Frames(1);
    }
    int StoredSigns() const { return data()->GetInt(MenuCodes::CODES_SIGNS, 0); }
};

struct ListCase {
    int level;
    size_t codes;
};

class CodesList : public CodesScreen, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CodesList, TheUpgradeScreenOpensTheCodesOfTheLevelsSignsWithTheirSigns) {
    data()->SetInt(kuji::DataManager::LEVEL, GetParam().level);
    OpenUpgrade();
    ASSERT_TRUE(Click(upgrade()->bCodes.Get()));
    ASSERT_TRUE(CodesShown());
    int signs = MenuCodes::SignsAt(GetParam().level);
    EXPECT_EQ(ShownCodes(), TableCodes(signs));
    EXPECT_EQ(ShownCodes().size(), GetParam().codes);
    EXPECT_TRUE(TaggedNew().empty()) << "opened by hand, nothing is new";
    EXPECT_EQ(ShownCodes().count("CAD"), 0u) << "a code in no entry is not listed";
    for (engine::Node* row : codes()->ShownRows()) {
        std::string code = MenuCodes::CodeOf(*row);
        SCOPED_TRACE(code);
        // Its three signs, in the code's order, drawn with the sign buttons' pictures.
        std::vector<std::string> sprites;
        for (engine::Image* image : row->GetComponentsInChildren<engine::Image>(true))
            if (image->sprite.starts_with("Pictures/Signs/")) sprites.push_back(image->sprite);
        ASSERT_EQ(sprites.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(sprites[i], std::string("Pictures/Signs/") + code[i]);
        // Its name and what it does, named after the skill the code casts.
        std::string skill(kuji::ComboTable::Find(code)->skill);
        std::set<std::string> keys;
        for (auto* text : row->GetComponentsInChildren<Vandrel::GameUtils::LocalizedText>(true)) keys.insert(text->key);
        EXPECT_EQ(keys.count("CODE_" + skill), 1u);
        EXPECT_EQ(keys.count("CODE_" + skill + "_INFO"), 1u);
    }
    // Closing goes back to the upgrade screen under it.
    ASSERT_TRUE(Click(codes()->bBack.Get()));
    EXPECT_FALSE(CodesShown());
    EXPECT_TRUE(upgrade()->GetNode()->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Levels, CodesList,
                         ::testing::Values(ListCase{1, 6}, ListCase{5, 6}, ListCase{6, 23}, ListCase{20, 23}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(CodesScreen, ComesUpByItselfOnceWhenTheDSignArrivesWithItsCodesTaggedNew) {
    // A fresh save takes note of its three signs without showing: the first level teaches them.
    EXPECT_FALSE(CodesShown());
    EXPECT_EQ(StoredSigns(), 3);
    for (int level = 2; level <= 5; ++level) {
        GoHomeAtLevel(level);
        EXPECT_FALSE(CodesShown()) << "level " << level << " brings no new sign";
    }
    GoHomeAtLevel(6);
    ASSERT_TRUE(CodesShown()) << "D joins at level 6";
    EXPECT_EQ(StoredSigns(), 4);
    EXPECT_EQ(ShownCodes().size(), 23u);
    EXPECT_EQ(TaggedNew(), TableCodes(4, 3)) << "exactly the codes that need D";
    EXPECT_EQ(TaggedNew().size(), 17u);
    EXPECT_TRUE(game()->menuHome->GetNode()->ActiveSelf()) << "over the home screen";
    ASSERT_TRUE(Click(codes()->bBack.Get()));
    EXPECT_FALSE(CodesShown());
    EXPECT_TRUE(Shown(home()->bPlay.Get()) || Shown(home()->bonuses.Get())) << "the home screen goes on";
    // Never again by itself: neither at the next home screens nor at later levels.
    for (int level : {6, 7, 12}) {
        GoHomeAtLevel(level);
        EXPECT_FALSE(CodesShown()) << "level " << level;
    }
    // By hand it still opens, with nothing tagged.
    OpenUpgrade();
    ASSERT_TRUE(Click(upgrade()->bCodes.Get()));
    EXPECT_TRUE(TaggedNew().empty());
}

TEST_F(CodesScreen, ASaveFromBeforeTheScreenExistedIsNotGreetedWithIt) {
    data()->DeleteKey(MenuCodes::CODES_SIGNS);
    GoHomeAtLevel(9);
    EXPECT_FALSE(CodesShown()) << "no record: take note only";
    EXPECT_EQ(StoredSigns(), 4);
}

TEST_F(CodesScreen, EveryCodeHasItsNameAndWhatItDoesInEveryLanguage) {
    data()->SetInt(kuji::DataManager::LEVEL, 6);
    codes()->Display();
    auto* strings = kuji::VDBehaviour::vdManager()->i18nManager.Get();
    for (const std::string& language : Vandrel::GameUtils::I18nManager::LANGUAGES) {
        SCOPED_TRACE(language);
        strings->SetLanguage(language);
        std::set<std::string> names;
        for (engine::Node* row : codes()->ShownRows())
            for (auto* text : row->GetComponentsInChildren<Vandrel::GameUtils::LocalizedText>(true)) {
                const std::string& shown = text->GetComponent<engine::Text>()->GetText();
                EXPECT_NE(shown, text->key) << "no " << language << " text for " << text->key;
                EXPECT_FALSE(shown.empty());
                if (text->key.starts_with("CODE_") && !text->key.ends_with("_INFO")) names.insert(shown);
            }
        EXPECT_GE(names.size(), 20u) << "names tell the codes apart";
    }
    strings->SetLanguage("en");
}

}  // namespace
}  // namespace menus
