// The language list of the settings panel on the shipped scene: a tap stores the language and
// every text on screen, fixed or written by a menu, reads in it from the next frame.
#include "MenusScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuText.h"
#include "game/services/I18nManager.h"
#include "game/services/LanguageButton.h"
#include "game/services/SettingManager.h"
#include "game/services/VDDataManager.h"

namespace menus {
namespace {

using Vandrel::GameUtils::LanguageButton;

class LanguageChoice : public MenusScene {
protected:
    Vandrel::GameUtils::VDManager* services() const { return kuji::VDBehaviour::vdManager(); }
    Vandrel::GameUtils::SettingManager* settings() const { return services()->settingManager.Get(); }

    LanguageButton* Choice(const std::string& language) {
        for (LanguageButton* choice : engine.GetScene().FindComponents<LanguageButton>(true))
            if (choice->language == language) return choice;
        return nullptr;
    }
    void Choose(const std::string& language) {
        LanguageButton* choice = Choice(language);
        ASSERT_NE(choice, nullptr) << "no button for " << language;
        ASSERT_TRUE(Click(choice->GetComponent<engine::Button>()));
    }
    std::string PlayLabel() const {
        return home()->bPlay->GetNode()->GetComponentInChildren<engine::Text>(true)->GetText();
    }
    std::string SettingsTitle() const {
        engine::Node* panel = settings()->panel.Get();
        for (engine::Text* text : panel->GetComponentsInChildren<engine::Text>(true))
            if (text->GetNode()->Parent()->Name() == "Title") return text->GetText();
        return {};
    }
};

TEST_F(LanguageChoice, ThePanelListsEverySupportedLanguageOnce) {
    for (const std::string& language : Vandrel::GameUtils::I18nManager::LANGUAGES) {
        SCOPED_TRACE(language);
        EXPECT_NE(Choice(language), nullptr);
    }
    EXPECT_EQ(engine.GetScene().FindComponents<LanguageButton>(true).size(),
              Vandrel::GameUtils::I18nManager::LANGUAGES.size());
}

struct LanguageCase {
    const char* language;
    const char* play;
    const char* settingsTitle;
    const char* level;
};

class EachLanguage : public LanguageChoice, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(EachLanguage, ATapStoresItAndEveryShownTextFollowsAtOnce) {
    const LanguageCase& c = GetParam();
    ASSERT_TRUE(Click(home()->bSetting.Get()));
    ASSERT_TRUE(settings()->IsShown());
    Choose(c.language);
    EXPECT_EQ(services()->dataManager->GetString(Vandrel::GameUtils::VDDataManager::LANGUAGE, ""), c.language);
    EXPECT_EQ(services()->i18nManager->Language(), c.language);
    // The panel stays open and already reads in the new language, as does the home screen under it.
    EXPECT_TRUE(settings()->IsShown());
    EXPECT_EQ(SettingsTitle(), c.settingsTitle);
    EXPECT_EQ(PlayLabel(), c.play);
    EXPECT_TRUE(Choice(c.language)->IsSelected());
    EXPECT_EQ(Choice(c.language)->GetComponent<engine::Image>()->color, Choice(c.language)->colorSelected);
    for (const std::string& other : Vandrel::GameUtils::I18nManager::LANGUAGES)
        if (other != c.language) { EXPECT_FALSE(Choice(other)->IsSelected()) << other; }
    // Texts a menu writes itself follow too: the level on the in-game screen.
    ASSERT_TRUE(Click(settings()->bClose.Get()));
    game()->setState(kuji::Game::States::Playing);
    Frames(2);
    EXPECT_EQ(game()->menuGame->tLevel->GetText(), c.level);
}

INSTANTIATE_TEST_SUITE_P(Languages, EachLanguage,
                         ::testing::Values(LanguageCase{"en", "PLAY", "Settings", "Level 1"},
                                           LanguageCase{"fr", "JOUER", "Paramètres", "Niveau 1"},
                                           LanguageCase{"es", "JUGAR", "Ajustes", "Nivel 1"},
                                           LanguageCase{"de", "SPIELEN", "Einstellungen", "Level 1"},
                                           LanguageCase{"ja", "プレイ", "設定", "レベル 1"},
                                           LanguageCase{"zh", "开始", "设置", "第 1 关"}),
                         [](const auto& info) { return std::string(info.param.language); });

// The panel is only reachable from the home screen; the choice itself is made directly here.
TEST_F(LanguageChoice, AChangeReachesTextsOfHiddenScreensAndTheLeaveButtons) {
    Choice("zh")->Choose();
    EXPECT_EQ(kuji::MenuText::Get("NO_THANKS"), "不谢谢");
    // A screen shown later was changed while it was hidden.
    Choice("de")->Choose();
    OpenSkins();
    bool german = false;
    for (engine::Text* text : skins()->GetNode()->GetComponentsInChildren<engine::Text>(true))
        german |= text->GetText() == "Ninja-Skins";
    EXPECT_TRUE(german) << "the skin screen's title reads in German";
    ASSERT_TRUE(Click(skins()->bBack.Get()));
    OpenChest();
    auto* leave = chest()->bNext->GetNode()->GetComponentInChildren<engine::Text>(true);
    EXPECT_EQ(leave->GetText(), "Nein, danke") << "the German \"No thanks\", not the Chinese one";
    Choice("en")->Choose();
    Frames(1);
    EXPECT_EQ(leave->GetText(), "No thanks") << "switched while it is shown";
}

}  // namespace
}  // namespace menus
