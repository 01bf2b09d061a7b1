/*
 * Assembles a whole game in memory and drives it one fixed step at a time, so tests need neither a
 * window nor a real scene file. SpineWorld owns the engine; its constructor sets the shared
 * switches first, then builds the services tree, then the canvas, menus and game tree, wiring
 * component fields by hand. Both trees are put together detached and join the scene when complete,
 * because components may look for their neighbours as they wake. Tests then advance time with
 * Frames, press buttons through Click and read results from the exposed pointers, which point into
 * the engine's scene and own nothing.
 */
#pragma once
// A headless game spine built in code: services, the six game components, the seven menus with
// their buttons on a screen canvas, and the fixture content (ten maps, three characters).
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/SettingsSystem.h"
#include "game/enemies/Enemy.h"
#include "engine/audio/RecordingHaptics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuUpgrade.h"
#include "game/menus/MenuWin.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "game/services/Ads.h"
#include "game/services/AdsManager.h"
#include "game/services/I18nManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDConfig.h"
#include "game/services/VDDataManager.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace spine {

using Vandrel::GameUtils::Ads;
using Vandrel::GameUtils::AdsManager;
using Vandrel::GameUtils::I18nManager;
using Vandrel::GameUtils::NoInternetManager;
using Vandrel::GameUtils::SettingManager;
using Vandrel::GameUtils::SoundManager;
using Vandrel::GameUtils::VDConfig;
using Vandrel::GameUtils::VDDataManager;
using Vandrel::GameUtils::VDManager;
using Vandrel::GameUtils::VibrationManager;

// One simulated step. Sixty of them make a second, so Frames(30) advances the game by half a
// second.
constexpr float kFrame = 1.0f / 60.0f;
// The build must define KUJI_FIXTURES_DIR as a string. Audio and resources both use this folder as
// their root.
inline const std::string kContent = std::string(KUJI_FIXTURES_DIR) + "/game";

// A screen-space button with a picture and a label.
inline engine::Button* MakeButton(engine::Node* parent, const std::string& name, engine::Vec2 position) {
    // The node goes into the scene of whichever engine is current, so a caller must have the
    // intended engine current. SpineWorld relies on this while it builds.
    engine::Node* node = engine::Engine::Current().GetScene().CreateNode(name, parent);
    auto* rect = node->AddComponent<engine::UiRect>();
    rect->anchoredPosition = position;
    rect->sizeDelta = {300, 120};
    node->AddComponent<engine::Image>();
    return node->AddComponent<engine::Button>();
}

// Makes a menu that fills its canvas and starts hidden. The caller wires the buttons afterwards
// through the returned pointer.
template <class Menu>
Menu* MakeMenu(engine::Node* canvas, const std::string& name) {
    engine::Node* node = engine::Engine::Current().GetScene().CreateNode(name, canvas);
    node->AddComponent<engine::UiRect>()->StretchToParent();
    // Switched off before the component is added, so the menu joins an inactive node and its
    // fields can be filled before anything shows it.
    node->SetActive(false);
    return node->AddComponent<Menu>();
}

class SpineWorld {
public:
    // With a data directory the settings store (and the analytics log beside it) lives on disk.
    explicit SpineWorld(int numberMaps = 3, AdsManager::ProviderMode ads = AdsManager::ProviderMode::Ready,
                        const std::filesystem::path& dataDir = {}) {
        engine::Log::SetEcho(false);
        // A fixed seed gives each new world the same random sequence, so a test plays out alike
        // from run to run.
        engine::Random::Seed(11);
        // Chosen before BuildServices creates the AdsManager, so the mode is already in place when
        // the manager wakes.
        AdsManager::SetProviderMode(ads);
        // The store has to be open before the services exist, or one that reads its settings on
        // waking would miss what the directory holds. An empty path skips this step.
        if (!dataDir.empty()) engine.GetSystem<engine::SettingsSystem>().Open(dataDir);
        engine::Screen::SetSize(624, 1344);
        engine::AudioLibrary::SetContentRoot(kContent);
        engine.GetSystem<engine::Resources>().SetRoot(kContent);
        // Services come first, so the game's own components enter a scene that already holds the
        // services root.
        BuildServices();
        BuildGame(numberMaps);
    }

    // Runs whole engine steps in sequence. A count of zero or less does nothing.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    // Lets a screen that just appeared start, then injects a click and steps the frame that handles it.
    bool Click(engine::Button* button) {
        Frames(1);
        bool placed = engine::Input::ClickButton(button);
        Frames(1);
        // This is the result of injecting the click, taken before the second frame. True does not
        // tell whether the button's handler changed anything, so tests check the outcome
        // separately.
        return placed;
    }
    kuji::Game::States State() const { return game->state(); }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // raw pointers below refer to objects in its scene and must not be deleted here.
    engine::Engine engine;
    engine::RecordingHaptics haptics;
    VDManager* services = nullptr;
    SoundManager* sound = nullptr;
    VibrationManager* vibration = nullptr;
    AdsManager* ads = nullptr;
    I18nManager* i18n = nullptr;
    VDConfig* config = nullptr;
    NoInternetManager* noInternet = nullptr;
    SettingManager* settings = nullptr;
    Ads* promo = nullptr;
    kuji::Game* game = nullptr;
    kuji::DataManager* data = nullptr;
    kuji::ResourcesManager* catalogue = nullptr;
    kuji::Player* rig = nullptr;
    kuji::MenuHome* home = nullptr;
    kuji::MenuGame* inGame = nullptr;
    kuji::MenuLose* lose = nullptr;
    kuji::MenuWin* win = nullptr;
    engine::Node* canvas = nullptr;
    engine::Node* trash = nullptr;

private:
    // A services component on its own child of `root`, with one panel node below it.
    template <class T>
    static T* AddPanelOwner(engine::Node& root, const std::string& name) {
        // The panel is attached before the component, so it is child 0 of the owner. BuildServices
        // depends on that when it fetches the panel with Child(0).
        auto owner = engine::Node::CreateDetached(name);
        owner->AdoptChild(engine::Node::CreateDetached(name + "Panel"));
        auto* component = owner->AddComponent<T>();
        // Only ownership moves to the root. The node itself stays where it is, so the component
        // pointer taken above can still be returned.
        root.AdoptChild(std::move(owner));
        return component;
    }

    // Fills the service pointers from ads to vibration. The plain managers share the root node,
    // while the ad overlay, the ad cover and the three panel owners are its children.
    void BuildServices() {
        // Built detached and adopted at once, so the root finds its sub-managers when it wakes.
        auto root = engine::Node::CreateDetached("VDManager");
        auto* manager = root->AddComponent<VDManager>();
        config = root->AddComponent<VDConfig>();
        root->AddComponent<VDDataManager>();
        sound = root->AddComponent<SoundManager>();
        vibration = root->AddComponent<VibrationManager>();
        i18n = root->AddComponent<I18nManager>();
        auto overlay = engine::Node::CreateDetached("AdOverlay");
        auto* overlayCanvas = overlay->AddComponent<engine::Canvas>();
        // The menu canvas keeps its default order, so this high value puts the ad overlay in front
        // of the menus.
        overlayCanvas->sortOrder = 100;
        auto closeNode = engine::Node::CreateDetached("bClose");
        closeNode->AddComponent<engine::UiRect>()->sizeDelta = {300, 120};
        closeNode->AddComponent<engine::Image>();
        auto* close = closeNode->AddComponent<engine::Button>();
        overlay->AdoptChild(std::move(closeNode));
        auto countdownNode = engine::Node::CreateDetached("tCountdown");
        auto* countdown = countdownNode->AddComponent<engine::Text>();
        overlay->AdoptChild(std::move(countdownNode));
        // The handle is empty after the move, so the raw node that AdoptChild returns is kept for
        // wiring the ads manager below.
        engine::Node* overlayRaw = root->AdoptChild(std::move(overlay));
        ads = root->AddComponent<AdsManager>();
        ads->overlay = overlayRaw;
        ads->bClose = close;
        ads->tCountdown = countdown;
        // Short ads keep tests quick. Taken as seconds, 1.0 is about 60 frames for a rewarded ad
        // and 0.5 about 30 for an interstitial.
        ads->rewardedDuration = 1.0f;
        ads->interstitialDuration = 0.5f;
        ads->cover = root->AdoptChild(engine::Node::CreateDetached("AdCover"));
        noInternet = AddPanelOwner<NoInternetManager>(*root, "NoInternetManager");
        noInternet->overlay = noInternet->GetNode()->Child(0);
        settings = AddPanelOwner<SettingManager>(*root, "SettingManager");
        settings->panel = settings->GetNode()->Child(0);
        promo = AddPanelOwner<Ads>(*root, "CrossPromo");
        promo->box = promo->GetNode()->Child(0);
        services = manager;
        // Must stay last: the tree enters the scene here, with the overlay, button, countdown and
        // panel fields already set.
        engine.GetScene().Adopt(std::move(root));
    }

    // Menus are built before the game root because the game component takes pointers to them. The
    // map count goes to the catalogue alone.
    void BuildGame(int numberMaps) {
        engine::Scene& scene = engine.GetScene();
        canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<engine::Canvas>();
        home = MakeMenu<kuji::MenuHome>(canvas, "MenuHome");
        // Buttons are children of their menu's node, so they appear and disappear with it.
        home->bPlay = MakeButton(home->GetNode(), "bPlay", {0, 0});
        home->bSetting = MakeButton(home->GetNode(), "bSetting", {0, 300});
        home->bSkins = MakeButton(home->GetNode(), "bSkins", {-400, -600});
        home->bUpgrade = MakeButton(home->GetNode(), "bUpgrade", {400, -600});
        inGame = MakeMenu<kuji::MenuGame>(canvas, "MenuGame");
        inGame->bBack = MakeButton(inGame->GetNode(), "bBack", {-400, 1100});
        inGame->bSkip = MakeButton(inGame->GetNode(), "bSkip", {400, 1100});
        inGame->ActionsPanel = scene.CreateNode("ActionsPanel", inGame->GetNode());
        engine::Node* coinNode = scene.CreateNode("coinDisplay", inGame->GetNode());
        auto* coins = coinNode->AddComponent<kuji::CoinDisplay>();
        engine::Node* coinText = scene.CreateNode("tCoin", coinNode);
        coinText->AddComponent<engine::UiRect>();
        coins->tCoin = coinText->AddComponent<engine::Text>();
        inGame->coinDisplay = coins;
        lose = MakeMenu<kuji::MenuLose>(canvas, "MenuLose");
        lose->bRetry = MakeButton(lose->GetNode(), "bRetry", {0, 0});
        lose->bSkip = MakeButton(lose->GetNode(), "bSkip", {0, -300});
        win = MakeMenu<kuji::MenuWin>(canvas, "MenuWin");
        win->bNext = MakeButton(win->GetNode(), "bNext", {0, 0});
        win->bNoThanks = MakeButton(win->GetNode(), "bNoThanks", {0, -300});
        win->bReward = MakeButton(win->GetNode(), "bReward", {0, 300});
        // These three get no buttons and are not exposed by the world; the game component receives
        // them below.
        auto* skins = MakeMenu<kuji::MenuSkins>(canvas, "MenuSkins");
        auto* upgrade = MakeMenu<kuji::MenuUpgrade>(canvas, "MenuUpgrade");
        auto* chest = MakeMenu<kuji::MenuChest>(canvas, "MenuChest");

        auto root = engine::Node::CreateDetached("Game");
        auto* gameComponent = root->AddComponent<kuji::Game>();
        data = root->AddComponent<kuji::DataManager>();
        // Created by hand rather than through AddComponent<T>(), so the map count is set before
        // the component is attached to a node.
        auto catalogueOwned = std::make_unique<kuji::ResourcesManager>();
        catalogueOwned->_numberMaps = numberMaps;
        // The cast restores the concrete type and is valid because the object was made as a
        // ResourcesManager just above.
        catalogue = static_cast<kuji::ResourcesManager*>(root->AddComponent(std::move(catalogueOwned)));
        root->AddComponent<kuji::UpgradesManager>();
        engine::Node* bin = root->AdoptChild(engine::Node::CreateDetached("trash"));
        gameComponent->menuHome = home;
        gameComponent->menuGame = inGame;
        gameComponent->menuLose = lose;
        gameComponent->menuWin = win;
        gameComponent->menuSkins = skins;
        gameComponent->menuUpgrade = upgrade;
        gameComponent->menuChest = chest;
        gameComponent->trash = bin;
        trash = bin;
        game = gameComponent;
        // The game joins the scene with its menus, trash node and map count in place. Moving any
        // of that wiring below this line would let it wake with null fields.
        scene.Adopt(std::move(root));
        // The player and camera are created directly in the scene, after the game root they belong
        // with is there.
        rig = scene.CreateNode("Player")->AddComponent<kuji::Player>();
        scene.CreateNode("Cam")->AddComponent<kuji::Cam>();
    }
};

}  // namespace spine
