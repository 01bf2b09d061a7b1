// What the win screen and the in-game screen say about the level on the shipped scene: the
// level played, the level won and the coins it brought, in the player's language.
#include "MenusScene.h"
#include "engine/ui/Text.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuText.h"
#include "game/services/I18nManager.h"

namespace menus {
namespace {

// Walks one shipped scene through four levels in a row and compares the label texts in English,
// German and Chinese. Each round sets language, coins and level before entering Playing, earns its
// coins through the coin display, then enters Win and leaves by the next button. It ends at Home,
// where the following round picks up.
class WinSummary : public MenusScene {};

TEST_F(WinSummary, TheInGameScreenShowsTheLevelAndTheWinScreenTheLevelWonAndItsCoins) {
    struct Case {
        int level;
        int coins;
        const char* language;
        const char* playing;
        const char* won;
        const char* earned;
    };
    const Case cases[] = {{1, 0, "en", "Level 1", "Level 1 cleared", "+0 coins"},
                          {7, 23, "en", "Level 7", "Level 7 cleared", "+23 coins"},
                          {12, 5, "de", "Level 12", "Level 12 geschafft", "+5 Münzen"},
                          {3, 9, "zh", "第 3 关", "第 3 关 通过", "+9 金币"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        kuji::VDBehaviour::vdManager()->i18nManager->SetLanguage(c.language);
        // The balance is put back to 100 each round, so the check after the next button sees this
        // round's gain alone: 100 + 23 = 123 in the second case.
        data()->SetCoins(100);
        data()->SetInt(kuji::DataManager::LEVEL, c.level);
        game()->setState(kuji::Game::States::Playing);
        Frames(2);
        EXPECT_EQ(game()->menuGame->tLevel->GetText(), c.playing);
        // Coins come in one at a time, so the win label has to show the sum of separate gains.
        // With 0 coins the loop is skipped and the label must still read "+0 coins".
        for (int i = 0; i < c.coins; ++i) game()->menuGame->coinDisplay->GainCoins(1);
        game()->setState(kuji::Game::States::Win);
        Frames(2);
        EXPECT_EQ(game()->menuWin->tLevel->GetText(), c.won) << "the stored level has moved on already";
        EXPECT_EQ(game()->menuWin->tCoins->GetText(), c.earned);
        EXPECT_TRUE(Shown(game()->menuWin->tCoins.Get()));
        ASSERT_TRUE(Click(game()->menuWin->bNext.Get()));
        EXPECT_EQ(Coins(), 100 + c.coins) << "what it said is what is saved";
        // The chest does not have to be up after the next button, so its own button is clicked
        // only if it is.
        if (chest()->GetNode()->ActiveSelf()) {
            ASSERT_TRUE(Click(chest()->bNext.Get()));
        }
        game()->setState(kuji::Game::States::Home);
        Frames(1);
    }
}

}  // namespace
}  // namespace menus
