#include "app/DemoScene.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace kuji::app {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;

Color Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

// UI helpers: a node under `parent` placed by anchors, pivot, position and size (reference units).
Node* UiNode(engine::Scene& scene, Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
             Vec2 pivot = {0.5f, 0.5f}) {
    Node* node = scene.CreateNode(name, parent);
    auto* rect = node->AddComponent<engine::UiRect>();
    rect->anchorMin = rect->anchorMax = anchor;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return node;
}

engine::Image* AddImage(Node* node, const std::string& sprite, Color color = Color::white) {
    auto* image = node->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    return image;
}

engine::Text* AddText(Node* node, const std::string& text, int size, Color color = Color::white, bool bold = false,
                      engine::UiAlignment alignment = engine::UiAlignment::MiddleCenter) {
    auto* label = node->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->bold = bold;
    label->alignment = alignment;
    return label;
}

// Moves the fills and spins the pictures so a still frame shows them part-way.
class DemoUiMotion : public engine::Script {
public:
    engine::Ref<engine::Image> gauge;
    engine::Ref<engine::Image> bar;
    engine::Ref<Node> coin;
    engine::Ref<engine::Text> counter;

    void Update() override {
        float t = static_cast<float>(engine::Time::GameTime());
        if (engine::Image* g = gauge.Get()) g->SetFillAmount(0.5f + 0.45f * std::sin(t * 0.8f + 1.2f));
        if (engine::Image* b = bar.Get()) b->SetFillAmount(0.55f + 0.4f * std::sin(t * 0.6f + 0.3f));
        if (Node* c = coin.Get()) c->SetLocalScale({std::cos(t * 2.0f), 1.0f, 1.0f});
        if (engine::Text* text = counter.Get()) text->text = std::to_string(1250 + static_cast<int>(t * 10.0f));
    }
};

void BuildUi(engine::Scene& scene) {
    using engine::UiAlignment;
    Node* root = scene.CreateNode("DemoCanvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortOrder = 0;
    root->AddComponent<engine::UiRect>()->StretchToParent();
    auto* motion = root->AddComponent<DemoUiMotion>();

    // Top bar: coins and the level.
    Node* bar = UiNode(scene, root, "TopBar", {0.5f, 1.0f}, {0, -40}, {1160, 150}, {0.5f, 1.0f});
    AddImage(bar, "Pictures/Panel", Hex(0x1c2233, 0.8f));
    Node* coin = UiNode(scene, bar, "Coin", {0.0f, 0.5f}, {95, 0}, {110, 110});
    AddImage(coin, "Pictures/Coin");
    Node* coins = UiNode(scene, bar, "tCoin", {0.0f, 0.5f}, {170, 0}, {400, 120}, {0.0f, 0.5f});
    motion->counter = AddText(coins, "1250", 76, Hex(0xffe27a), true, UiAlignment::MiddleLeft);
    Node* level = UiNode(scene, bar, "tLevel", {1.0f, 0.5f}, {-50, 0}, {520, 120}, {1.0f, 0.5f});
    AddText(level, "Level 3", 72, Color::white, true, UiAlignment::MiddleRight);
    motion->coin = engine::Ref<Node>(coin);

    // The ki gauge: a radial fill over its frame.
    Node* gaugeFrame = UiNode(scene, root, "Gauge", {1.0f, 1.0f}, {-130, -330}, {190, 190});
    AddImage(gaugeFrame, "Pictures/Gauge");
    Node* gaugeFill = UiNode(scene, gaugeFrame, "Fill", {0.5f, 0.5f}, {0, 0}, {150, 150});
    engine::Image* fill = AddImage(gaugeFill, "Pictures/Circle", Hex(0xf2a230, 0.9f));
    fill->fillMethod = engine::FillMethod::Radial360;
    fill->fillOrigin = 2;
    motion->gauge = engine::Ref<engine::Image>(fill);

    // A horizontal progress bar.
    Node* track = UiNode(scene, root, "Progress", {0.5f, 1.0f}, {-110, -290}, {820, 56});
    AddImage(track, "", Hex(0x1c2233, 0.7f));
    Node* progress = UiNode(scene, track, "Fill", {0.0f, 0.5f}, {6, 0}, {808, 40}, {0.0f, 0.5f});
    engine::Image* barFill = AddImage(progress, "", Hex(0x55c46a));
    barFill->fillMethod = engine::FillMethod::Horizontal;
    motion->bar = engine::Ref<engine::Image>(barFill);
    Node* stage = UiNode(scene, track, "tStage", {0.5f, 0.5f}, {0, 0}, {800, 56});
    AddText(stage, "Stage 2 / 3", 40, Color::white, true);

    // The lower panel: skill levels, bonus icons, a CJK line and buttons.
    Node* panel = UiNode(scene, root, "Panel", {0.5f, 0.0f}, {0, 560}, {1120, 860}, {0.5f, 0.0f});
    AddImage(panel, "Pictures/Panel", Hex(0xfff8ec, 0.94f));
    Node* title = UiNode(scene, panel, "tTitle", {0.5f, 1.0f}, {0, -80}, {1000, 100});
    AddText(title, "Upgrade your powers", 64, Hex(0x2d3550), true);
    const char* skills[] = {"FireBall", "Laser", "Shurikens", "Tornado", "Katana"};
    for (int i = 0; i < 5; ++i) {
        Node* skill = UiNode(scene, panel, "iSkill", {0.5f, 1.0f}, {(i - 2) * 200.0f, -250}, {170, 170});
        AddImage(skill, std::string("Pictures/Skills/") + skills[i] + "/" + std::to_string(i % 3));
    }
    const char* bonuses[] = {"Meteor", "IceBall", "Dog", "Bear", "Gift", "Chains"};
    for (int i = 0; i < 6; ++i) {
        Node* bonus = UiNode(scene, panel, "iBonus", {0.5f, 1.0f}, {(i - 2.5f) * 165.0f, -450}, {140, 140});
        AddImage(bonus, std::string("Pictures/Bonus/") + bonuses[i]);
    }
    Node* cjk = UiNode(scene, panel, "tCjk", {0.5f, 1.0f}, {0, -590}, {1000, 90});
    AddText(cjk, "不谢谢 · No thanks", 56, Hex(0x5a4a3a));
    Node* play = UiNode(scene, panel, "bPlay", {0.5f, 0.0f}, {-240, 110}, {440, 150});
    AddImage(play, "Pictures/Button", Hex(0x55c46a));
    play->AddComponent<engine::Button>();
    Node* playText = UiNode(scene, play, "tPlay", {0.5f, 0.5f}, {0, 6}, {440, 150});
    AddText(playText, "PLAY", 72, Color::white, true);
    Node* ad = UiNode(scene, panel, "bSkip", {0.5f, 0.0f}, {240, 110}, {440, 150});
    AddImage(ad, "Pictures/Button", Hex(0xf2a230));
    ad->AddComponent<engine::Button>();
    Node* adIcon = UiNode(scene, ad, "iAd", {0.0f, 0.5f}, {80, 6}, {90, 90});
    AddImage(adIcon, "Pictures/Ad");
    Node* adText = UiNode(scene, ad, "tSkip", {0.5f, 0.5f}, {40, 6}, {300, 150});
    AddText(adText, "SKIP", 64, Color::white, true);

    // The sign buttons along the bottom.
    const char* letters[] = {"A", "B", "C", "D"};
    const char* keys[] = {"q", "w", "e", "r"};
    for (int i = 0; i < 4; ++i) {
        Node* sign = UiNode(scene, root, "ActionHands", {0.5f, 0.0f}, {(i - 1.5f) * 270.0f, 260}, {230, 230});
        engine::Image* image = AddImage(sign, std::string("Pictures/Signs/") + letters[i], i == 1 ? Color::gray : Color::white);
        sign->AddComponent<engine::Button>()->targetGraphic = engine::Ref<engine::UiGraphic>(image);
        Node* key = UiNode(scene, sign, "tKey", {1.0f, 0.0f}, {-20, 20}, {70, 70});
        AddText(key, keys[i], 40, Color::white.WithAlpha(0.8f), true);
    }
}

}  // namespace

void DemoScene::Build(engine::Engine& engine) {
    engine::Scene& scene = engine.GetScene();
    BuildUi(scene);
}

}  // namespace kuji::app
