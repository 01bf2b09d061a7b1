// The powers that show through their objects, drawn by the game's own renderer in a real window
// (run under Xvfb): each is cast through the sign buttons at an enemy of a shipped stage and
// pictured at the height of its cast. Every picture is saved as a PNG (screenshots/powers-*.png)
// for a look; the check is that the power's own colour fills part of the view.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/LaunchOptions.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "app/Window.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/DataManager.h"
#include "game/menus/MenuGame.h"
#include "game/player/ActionHands.h"
#include "game/player/Character.h"
#include "game/player/ComboTable.h"
#include "game/player/Player.h"
#include "game/player/SpecialSkills.h"
#include "tests/app/TestWindow.h"
#include "tests/game/ShippedScene.h"

namespace kuji::app {
namespace {

constexpr int kWidth = 432;
constexpr int kHeight = 936;
constexpr float kFrame = 1.0f / 60.0f;

struct Shot {
    const char* test;   // the test's name
    const char* name;   // the picture's name
    const char* code;   // "" for the chains bonus
    int level;          // the skill's stored level
    float seconds;      // from the last tap to the picture
    int colour[3];      // the power's own colour, roughly
};

void PrintTo(const Shot& shot, std::ostream* os) { *os << shot.name; }

const Shot kShots[] = {
    {"Mutation", "mutation", "CAB", 2, 1.15f, {170, 110, 255}},
    {"FirePunch", "fire-punch", "BCD", 2, 1.05f, {255, 110, 30}},
    {"Charm", "charm", "CDB", 0, 0.98f, {255, 120, 200}},
    {"DarkHands", "dark-hands", "DAB", 1, 1.35f, {120, 30, 60}},
    {"WaterJet", "water-jet", "ADC", 1, 1.2f, {160, 220, 205}},  // the translucent jet as it shows over the ground
    {"Laser", "laser", "CBA", 0, 1.15f, {255, 80, 120}},
    {"Chains", "chains", "", 0, 0.55f, {130, 135, 150}},
};

class PowerShots : public testing::TestWithParam<Shot> {
protected:
    static void SetUpTestSuite() {
        window_ = OpenTestWindow(kWidth, kHeight);
        if (window_) renderer_ = new Renderer();
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
        engine::Log::SetEcho(true);
    }

    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "no window: run this test under run_under_xvfb.sh";
        ASSERT_TRUE(renderer_->Valid());
        testkit::LoadShippedScene(engine_, 5, Vandrel::GameUtils::AdsManager::ProviderMode::None);
        engine::Screen::SetSize(kWidth, kHeight);
        engine::Camera::SetScreenSize(kWidth, kHeight);
    }

    Game* game() const { return VDBehaviour::game(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine_.Step(kFrame);
    }

    // The first stage of level 6 (all four signs), its two first enemies placed in view ahead and
    // kept standing, the rest gone.
    void StartLevel(const std::string& skill, int level) {
        DataManager* data = VDBehaviour::dataManager();
        while (data->GetLevel() < 6) data->NextLevel();
        if (!skill.empty()) data->SetSkillLevel(skill, level);
        Frames(2);
        ASSERT_EQ(game()->state(), Game::States::Home);
        std::vector<Step*> steps = game()->map->ActiveSteps();
        ASSERT_FALSE(steps.empty());
        std::vector<Enemy*> first = steps.front()->GetEnemies();
        ASSERT_GE(first.size(), 2u);
        for (Step* step : steps) {
            for (Enemy* enemy : step->GetEnemies())
                if (enemy != first[0] && enemy != first[1]) engine::DestroyImmediate(enemy->GetNode());
            engine_.GetScene().CreateNode("Busy", step->GetNode());
        }
        game()->setState(Game::States::Playing);
        Frames(3);
        Character* character = VDBehaviour::player()->GetCharacter();
        ASSERT_NE(character, nullptr);
        engine::Node& ninja = *character->GetNode();
        const float spots[2][2] = {{7.0f, -0.6f}, {10.0f, 1.8f}};
        for (int i = 0; i < 2; ++i) {
            first[i]->GetNode()->SetPosition(ninja.Position() + ninja.Forward() * spots[i][0] +
                                             ninja.Right() * spots[i][1]);
            first[i]->killRange = 0.0f;
            if (AgentController* agent = first[i]->agentController.Get()) agent->SetSpeed(0.0f, 1000.0f, false);
        }
        Frames(2);
    }

    engine::Button* SignButton(char letter) {
        engine::Node* panel = game()->menuGame->ActionsPanel.Get();
        for (size_t i = 0; i < panel->ChildCount(); ++i) {
            engine::Node* sign = panel->Child(i);
            auto* hands = sign->GetComponent<ActionHands>();
            if (hands && hands->actionName == std::string(1, letter) && !sign->IsDestroying())
                return sign->GetComponent<engine::Button>();
        }
        return nullptr;
    }

    // How much of the picture is near the power's colour, in thousandths.
    static int Share(const std::vector<uint8_t>& rgba, const int colour[3]) {
        size_t near = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            int d = std::abs(rgba[i] - colour[0]) + std::abs(rgba[i + 1] - colour[1]) + std::abs(rgba[i + 2] - colour[2]);
            if (d < 90) ++near;
        }
        return static_cast<int>(near * 1000 / (rgba.size() / 4));
    }

    static Window* window_;
    static Renderer* renderer_;
    engine::Engine engine_;
};

Window* PowerShots::window_ = nullptr;
Renderer* PowerShots::renderer_ = nullptr;

TEST_P(PowerShots, ThePowerFillsPartOfTheViewAtTheHeightOfItsCast) {
    const Shot& shot = GetParam();
    const std::string code = shot.code;
    const std::string skill = code.empty() ? "" : std::string(ComboTable::Find(code)->skill);
    StartLevel(skill, shot.level);
    if (HasFatalFailure()) return;
    if (code.empty()) {
        VDBehaviour::player()->GetCharacter()->GetComponent<SpecialSkills>()->LaunchSkill(SpecialSkills::Skills::Chains);
    } else {
        for (char letter : code) {
            ASSERT_TRUE(engine::Input::ClickButton(SignButton(letter))) << letter;
            Frames(2);
        }
    }
    engine_.RunFor(shot.seconds);
    renderer_->Draw(engine_, kWidth, kHeight, window_->GameArea(), 1.0f);
    std::vector<uint8_t> pixels = Screenshot::ReadBackBuffer(kWidth, kHeight);
    Screenshot::WritePng(std::string(KUJI_POWER_SHOTS) + "/powers-" + shot.name + ".png", kWidth, kHeight, pixels);
    EXPECT_GE(Share(pixels, shot.colour), 3) << "the power hardly shows";
}

INSTANTIATE_TEST_SUITE_P(Formerly, PowerShots, testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.test); });

}  // namespace
}  // namespace kuji::app
