// Walks the real game in a window through the screens worth a look and saves each as a PNG:
//   app_screen_tour OUT_FOLDER [WIDTHxHEIGHT]
// Run under Xvfb (run_under_xvfb.sh). Exit code 1 when a screen did not come up as asked.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/GameHost.h"
#include "app/LaunchOptions.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "app/Window.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/framework/VDBehaviour.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuCodes.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuSkinsButton.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/I18nManager.h"
#include "game/services/SettingManager.h"
#include "game/services/VDManager.h"

namespace {

using kuji::Game;
using kuji::VDBehaviour;

struct Tour {
    kuji::app::GameHost& host;
    kuji::app::Window& window;
    kuji::app::Renderer& renderer;
    std::string folder;
    bool ok = true;

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            auto drawable = window.DrawableSize();
            auto area = window.GameArea();
            engine::Screen::SetSize(area.width, area.height);
            engine::Camera::SetScreenSize(area.width, area.height);
            host.Step(1.0f / 60.0f);
            renderer.Draw(host.GetEngine(), drawable.width, drawable.height, area, window.PixelRatio());
            window.Swap();
        }
    }
    void Shot(const std::string& name, bool shown) {
        Frames(2);
        auto drawable = window.DrawableSize();
        renderer.Draw(host.GetEngine(), drawable.width, drawable.height, window.GameArea(), window.PixelRatio());
        std::string path = folder + "/" + name + ".png";
        bool saved = kuji::app::Screenshot::SaveBackBuffer(path, drawable.width, drawable.height);
        window.Swap();
        std::printf("%s %s\n", shown && saved ? "saved" : "FAILED", path.c_str());
        ok = ok && shown && saved;
    }
    void Language(const std::string& language) {
        VDBehaviour::vdManager()->i18nManager->SetLanguage(language);
        Frames(1);
    }
    void Home(int level) {
        Game* game = VDBehaviour::game();
        VDBehaviour::dataManager()->SetInt(kuji::DataManager::LEVEL, level);
        VDBehaviour::resourcesManager()->mapLast = nullptr;  // a map of the level's own choosing
        game->setState(Game::States::Playing);
        Frames(1);
        game->setState(Game::States::Home);
        Frames(30);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: app_screen_tour OUT_FOLDER [WIDTHxHEIGHT]\n");
        return 2;
    }
    std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    kuji::app::LaunchOptions options;
    options.windowWidth = 540;
    options.windowHeight = 1170;
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &options.windowWidth, &options.windowHeight);
    options.frames = 1;
    options.seed = 3;
    options.seedGiven = true;
    options.contentDir = KUJI_CONTENT_DIR;
    options.dataDir = folder + "/data";
    std::filesystem::remove_all(options.dataDir);
    engine::Log::SetEcho(false);

    auto window = kuji::app::Window::Open(options);
    if (!window) {
        std::fprintf(stderr, "app_screen_tour: no window (run under run_under_xvfb.sh)\n");
        return 1;
    }
    kuji::app::Renderer renderer;
    kuji::app::GameHost host(options);
    host.Start();
    Tour tour{host, *window, renderer, folder};
    tour.Frames(30);
    Game* game = VDBehaviour::game();
    kuji::DataManager* data = VDBehaviour::dataManager();
    auto* services = VDBehaviour::vdManager();

    // The codes screen as the D sign brings it up, over the home screen of level 6.
    tour.Language("en");
    tour.Home(6);
    tour.Shot("codes", game->menuCodes->GetNode()->ActiveSelf());
    game->menuCodes->Hide();

    // The settings panel in German and in Japanese, over the home screen.
    for (const char* language : {"de", "ja"}) {
        tour.Language(language);
        tour.Home(6);
        services->settingManager->Show();
        tour.Shot(std::string("settings-") + language, services->settingManager->IsShown());
        services->settingManager->Hide();
    }
    // The home screen of the first maps in German: the play label and the title over each map.
    for (int level : {1, 2, 3, 4, 5}) {
        tour.Language("de");
        tour.Home(level);
        tour.Shot("home-de-" + std::to_string(level), game->menuHome->GetNode()->ActiveSelf());
    }

    // The map whose gate is as gold as the title.
    tour.Language("en");
    bool goldGate = false;
    for (int level = 2; level <= 40 && !goldGate; ++level) {
        tour.Home(level);
        goldGate = game->map && game->map->GetNode()->Name().find("Map2") != std::string::npos;
    }
    tour.Shot("home-gold-gate", goldGate);

    // A won level with the coins it brought.
    tour.Language("en");
    tour.Home(3);
    game->setState(Game::States::Playing);
    tour.Frames(20);
    game->menuGame->coinDisplay->GainCoins(14);
    tour.Shot("playing", game->state() == Game::States::Playing);
    game->setState(Game::States::Win);
    tour.Frames(60);
    tour.Shot("win", game->state() == Game::States::Win);

    // Paralysis, a bug swarm and shurikens at phone size, on the first stage's enemies.
    tour.Home(2);
    game->setState(Game::States::Playing);
    tour.Frames(90);
    kuji::Character* ninja = VDBehaviour::player()->GetCharacter();
    ninja->ParalysisStart();
    ninja->InvokeBugsStart();
    ninja->InvokeShuriken();
    tour.Frames(24);
    tour.Shot("effects", game->state() == Game::States::Playing);

    // The skin screen refusing a skin the coins do not reach.
    tour.Home(4);
    data->SetCoins(20);
    game->menuSkins->Display();
    game->menuSkins->DisplayMoneySkins();
    tour.Frames(2);
    auto tiles = game->menuSkins->GetMenuSkinsButtons();
    if (tiles.size() > 1 && tiles[1]->GetCharacter()) tiles[1]->Payment(tiles[1]->GetCharacter()->label);
    tour.Frames(10);
    tour.Shot("skins-not-enough", game->menuSkins->IsNotEnoughShown());

    host.Quit();
    return tour.ok ? 0 : 1;
}
