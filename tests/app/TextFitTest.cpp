// Texts keep inside their boxes: the fitting of the text renderer on small cases, then every
// text of the shipped scene in each of the six languages. Needs a GL context for the glyph
// atlas: run under Xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"
#include "app/TextRenderer.h"
#include "app/UiAtlas.h"
#include "app/Window.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAlignment.h"
#include "engine/ui/UiRect.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuGame.h"
#include "game/services/I18nManager.h"
#include "game/services/SettingManager.h"
#include "game/services/VDManager.h"
#include "tests/app/TestWindow.h"
#include "tests/game/ShippedScene.h"

namespace kuji::app {
namespace {

// The small window only provides the GL context for the atlas. The tests measure layouts and read
// no pixels, so boxes may be far larger than the window.
class TextFit : public testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetEcho(false);
        window_ = OpenTestWindow(64, 128);
        if (window_) {
            // The text renderer is built on the atlas, so the atlas comes first here and is
            // deleted after it below. The window goes last, since its context must outlive both.
            atlas_ = new UiAtlas();
            text_ = new TextRenderer(*atlas_);
        }
    }
    static void TearDownTestSuite() {
        delete text_;
        delete atlas_;
        delete window_;
        text_ = nullptr;
        atlas_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        // Comes first because text_ is null as well when there is no window.
        ASSERT_NE(window_, nullptr) << "no window: run this test under run_under_xvfb.sh";
        ASSERT_TRUE(text_->Valid());
    }

    static Window* window_;
    static UiAtlas* atlas_;
    static TextRenderer* text_;
};

Window* TextFit::window_ = nullptr;
UiAtlas* TextFit::atlas_ = nullptr;
TextRenderer* TextFit::text_ = nullptr;

struct FitCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits
    // only.
    const char* name;
    const char* text;
    float boxWidth;
    float boxHeight;
    bool wrap;
    bool keepsSize;  // fits at the asked size
    int lines;       // lines of the fitted block
};

class FitCases : public TextFit, public testing::WithParamInterface<FitCase> {};

TEST_P(FitCases, TheBlockFitsItsBoxAtTheLargestSizeThatDoes) {
    const FitCase& c = GetParam();
    const int asked = 60;
    // The 0.5 centres the lines horizontally; the scene test passes the text's own alignment in
    // the same place.
    TextRenderer::Layout fitted = text_->Fit(c.text, asked, true, c.boxWidth, c.boxHeight, 0.5f, c.wrap);
    // Half a pixel of slack takes up rounding in the measured sizes.
    EXPECT_LE(fitted.width, c.boxWidth + 0.5f);
    EXPECT_LE(fitted.height, c.boxHeight + 0.5f);
    EXPECT_EQ(fitted.lineCount, c.lines);
    if (c.keepsSize) {
        EXPECT_EQ(fitted.pixelSize, asked);
    } else {
        EXPECT_LT(fitted.pixelSize, asked);
        // One size up would not fit: the text is not shrunk further than it needs.
        TextRenderer::Layout larger =
            text_->Lay(c.text, fitted.pixelSize + 1, true, c.wrap ? c.boxWidth : 0.0f, c.boxWidth, 0.5f);
        EXPECT_TRUE(larger.width > c.boxWidth + 0.5f || larger.height > c.boxHeight + 0.5f);
    }
    // What is drawn is what was measured: every glyph lies inside the box.
    for (const TextRenderer::Quad& quad : fitted.quads) {
        EXPECT_GE(quad.min.x, -1.0f);
        EXPECT_LE(quad.max.x, c.boxWidth + 1.0f);
    }
}

// The cases pair up wrapping and shrinking. "Level überspringen" has height to spare, yet must
// shrink on one line because wrapping is off. "Einstellungen" may wrap but has no place to break,
// so it shrinks too. The Chinese sentence has no spaces and still breaks into two lines at full
// size.
INSTANTIATE_TEST_SUITE_P(
    Texts, FitCases,
    testing::Values(FitCase{"ShortTextKeepsItsSize", "PLAY", 600, 100, false, true, 1},
                    FitCase{"LongWordShrinksOnOneLine", "SPIELEN", 200, 100, false, false, 1},
                    FitCase{"ShrinkNeverWraps", "Level überspringen", 300, 300, false, false, 1},
                    FitCase{"SentenceWrapsAtFullSize", "Tap three signs", 330, 200, true, true, 2},
                    FitCase{"TooManyLinesShrink", "Tippe drei Zeichen, um ein Jutsu zu wirken!", 400, 100, true,
                            false, 2},
                    FitCase{"AWordLongerThanTheBoxShrinksWhenWrapping", "Einstellungen", 250, 300, true, false, 1},
                    FitCase{"ChineseWrapsBetweenGlyphs", "点击三个手印，施放忍术！", 400, 200, true, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Every text of the shipped scene, as the home, in-game and win screens show them, in every
// language: fitted to its box, it stays readable (at least this share of its authored size).
constexpr float kReadableShare = 0.6f;

// Goes through every language and state, fits each text as the scene sets it up, and gathers the
// problems instead of stopping at the first, so one run lists them all.
TEST_F(TextFit, EveryTextOfTheSceneStaysReadableInItsBoxInEveryLanguage) {
    engine::Engine engine;
    testkit::LoadShippedScene(engine, 3);
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60.0f);
    auto* services = VDBehaviour::vdManager();
    Game* game = VDBehaviour::game();
    ASSERT_TRUE(services && game);
    std::vector<std::string> problems;
    float worst = 1.0f;
    std::string worstText;
    for (const std::string& language : Vandrel::GameUtils::I18nManager::LANGUAGES) {
        services->i18nManager->SetLanguage(language);
        for (Game::States state : {Game::States::Home, Game::States::Playing, Game::States::Win}) {
            game->setState(state);
            // A four-digit gain gives the coin display a wide number to fit.
            if (state == Game::States::Playing) game->menuGame->coinDisplay->GainCoins(1234);
            // Lets the scene take in the new language and state before its texts and boxes are
            // read.
            for (int i = 0; i < 2; ++i) engine.Step(1.0f / 60.0f);
            for (engine::Text* text : engine.GetScene().FindComponents<engine::Text>(true)) {
                auto* rect = text->GetComponent<engine::UiRect>();
                // Without a rectangle or any characters there is nothing to fit, and a box without
                // area, skipped below, has no room to measure against.
                if (!rect || text->GetText().empty()) continue;
                engine::Vec2 box = rect->Size();
                if (box.x <= 0.0f || box.y <= 0.0f) continue;
                engine::Vec2 anchor = engine::AlignmentPoint(text->alignment);
                TextRenderer::Layout fitted = text_->Fit(text->GetText(), text->fontSize, text->bold, box.x, box.y,
                                                         anchor.x, text->fit == engine::TextFit::Wrap);
                // The share of the authored size that is left: a text of size 60 fitted at 30
                // gives 0.5, which is under the limit and reported as 50%.
                float share = static_cast<float>(fitted.pixelSize) / static_cast<float>(text->fontSize);
                std::string where = language + " " + text->GetNode()->Parent()->Name() + "/" +
                                    text->GetNode()->Name() + " \"" + text->GetText() + "\"";
                if (share < worst) {
                    worst = share;
                    worstText = where;
                }
                // Overflow is tested first, so a text that is both too large and strongly shrunk
                // is reported once, as overflowing.
                if (fitted.width > box.x + 0.5f || fitted.height > box.y + 0.5f) problems.push_back("overflows: " + where);
                else if (share < kReadableShare)
                    problems.push_back("shrunk to " + std::to_string(static_cast<int>(share * 100)) + "%: " + where);
            }
        }
    }
    // The message does not name the state, so a text seen on several screens can give the same
    // line more than once. Sorting puts equal lines side by side, which unique needs to drop them.
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
    // Printed on success too, to show how close the tightest text is to the limit. If nothing
    // shrank it says 100% and names no text.
    std::printf("smallest share of its size: %.0f%% (%s)\n", worst * 100.0f, worstText.c_str());
}

}  // namespace
}  // namespace kuji::app
