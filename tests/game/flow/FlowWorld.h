/*
 * Runs the level flow without a window, stepping an engine at 60 frames a second while a test
 * watches what happens. A test lays out stages in a detached MapTemplate and passes it to Load or
 * Play; from then on it works with the copy in the scene, because changes to the template no
 * longer reach the game. Load brings the game to its home screen with the new map, and Play goes
 * on from there to the Playing state. The stepping helpers share one clock, and sounds are handed
 * out once, so the order in which a test waits and reads matters.
 */
#pragma once
// A headless game for the level flow, built in code: the services the flow plays through, the
// six game components, the in-game screen, a rig with its cue component and the camera with its
// shake handler. Maps are templates built in code and handed to the catalogue.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingHaptics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/enemies/Enemy.h"
#include "game/flow/BossDoor.h"
#include "game/flow/BossDoorStep.h"
#include "game/flow/Cam.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/ShakeEffectHandler.h"
#include "game/flow/Step.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/menus/MenuGame.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/player/UpgradesManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDConfig.h"
#include "game/services/VDDataManager.h"
#include "game/services/VDManager.h"
#include "game/services/VibrationManager.h"

namespace flow {

// The length of a step in the helpers below, so waits and tolerances can be counted in frames.
constexpr float kFrame = 1.0f / 60.0f;
inline const std::string kFixtureContent = std::string(KUJI_FIXTURES_DIR) + "/game";

// One sound effect that started playing: its channel and the source's settings.
struct PlayedEffect {
    std::string channel;
    float volume = 0.0f;
    float pitch = 0.0f;
    // Not owned: good only while the node that plays the sound exists.
    engine::AudioSource* source = nullptr;
};

// A map template: the map node, its stage container and helpers to lay stages out.
class MapTemplate {
public:
    // Builds the tree detached, so nothing in it runs until the game makes its copy. `root_` owns
    // the nodes; `map_` and `steps_` only point into it.
    explicit MapTemplate(const std::string& name = "TestMap") : root_(engine::Node::CreateDetached(name)) {
        map_ = root_->AddComponent<kuji::Map>();
        // Must remain the root's first child, since StageOf reaches the stages through Child(0).
        steps_ = root_->AdoptChild(engine::Node::CreateDetached("Steps"));
    }

    // A stage at `position` whose landing point sits at `landing` (local) facing `facing` (local
    // Euler angles).
    template <class StepType = kuji::Step>
    StepType* AddStage(engine::Vec3 position, engine::Vec3 landing = {0, 0.5f, 0}, engine::Vec3 facing = {0, 0, 0}) {
        // The count is taken before the new stage is added, so the names start at Step0 and match
        // the index that StageOf takes.
        std::string name = "Step" + std::to_string(steps_->ChildCount());
        // AdoptChild takes over ownership and returns a plain pointer, which stays good as long as
        // the template does.
        engine::Node* stage = steps_->AdoptChild(engine::Node::CreateDetached(name));
        stage->SetLocalPosition(position);
        engine::Node* start = stage->AdoptChild(engine::Node::CreateDetached("startPos"));
        start->SetLocalPosition(landing);
        start->SetLocalEulerAngles(facing);
        auto* step = stage->AddComponent<StepType>();
        // Clear uses this link to recognise the one child it has to keep.
        step->startPos = start;
        return step;
    }

    // The enemy returned belongs to the template. The one that fights is its copy, to be fetched
    // from the running map's stage.
    static kuji::Enemy* AddEnemy(engine::Node* parent, const std::string& name, engine::Vec3 position = {0, 0, 3}) {
        engine::Node* node = parent->AdoptChild(engine::Node::CreateDetached(name));
        node->SetLocalPosition(position);
        return node->AddComponent<kuji::Enemy>();
    }

    // A boss gate with its padlock and two wings.
    static kuji::BossDoor* AddBossDoor(engine::Node* stage) {
        engine::Node* node = stage->AdoptChild(engine::Node::CreateDetached("BossDoor"));
        node->SetLocalPosition({0, 0, 2});
        auto* door = node->AddComponent<kuji::BossDoor>();
        // The three parts start at the gate's own position, which is enough for tests that look at
        // how they turn and where the padlock ends up.
        door->lockModel = node->AdoptChild(engine::Node::CreateDetached("Lock"));
        door->doorLeft = node->AdoptChild(engine::Node::CreateDetached("DoorLeft"));
        door->doorRight = node->AdoptChild(engine::Node::CreateDetached("DoorRight"));
        return door;
    }

    kuji::Map* GetMap() const { return map_; }
    engine::Node* Root() const { return root_.get(); }

private:
    std::unique_ptr<engine::Node> root_;
    kuji::Map* map_ = nullptr;
    engine::Node* steps_ = nullptr;
};

class FlowWorld {
public:
    // The random seed is fixed so that random values, and with them the tests, repeat from run to
    // run. Content roots are set before any component is built, and the services before the game
    // that plays through them.
    FlowWorld() {
        engine::Log::SetEcho(false);
        engine::Random::Seed(7);
        engine::Screen::SetSize(624, 1344);
        engine::AudioLibrary::SetContentRoot(KUJI_CONTENT_DIR);  // the game's own effect clips
        // Other resources come from the small test content, while the line above takes the effect
        // clips from the real one.
        engine.GetSystem<engine::Resources>().SetRoot(kFixtureContent);
        BuildServices();
        BuildGame();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    void RunFor(float seconds) { engine.RunFor(seconds, kFrame); }
    double Now() const { return engine::Time::GameTime(); }
    // Steps until `done` holds (checked after each frame); the game time then, or -1.
    double TimeWhen(const std::function<bool()>& done, float maxSeconds = 10.0f) {
        // With the default of 10 s this allows about 600 frames. The condition is tested only
        // after a step, so at least one frame passes even if it already holds on entry. Game time
        // is not negative, so -1 cannot be mistaken for a result.
        double end = Now() + maxSeconds;
        while (Now() < end) {
            engine.Step(kFrame);
            if (done()) return Now();
        }
        return -1.0;
    }

    // Puts the template's copy into the scene on the home screen and lets it start.
    kuji::Map* Load(MapTemplate& level) {
        // The catalogue keeps a pointer to the template's map, so the MapTemplate has to outlive
        // any load made from it.
        catalogue->mapLast = level.GetMap();
        // There is a way Home for each situation: a new game gets there by itself in its first
        // frame, a game already at Home is reset to take the new map, and from any other state the
        // change to Home does it.
        switch (game->state()) {
            case kuji::Game::States::None: Frames(1); break;  // the game enters Home before its first frame
            case kuji::Game::States::Home: game->Reset(); break;
            default: game->setState(kuji::Game::States::Home); break;
        }
        // Gives the copied map a first frame, so the caller receives components that have started.
        Frames(1);
        return game->map.Get();
    }
    kuji::Map* Play(MapTemplate& level) {
        kuji::Map* map = Load(level);
        // No frame follows the change of state, so a test can still take readings before play
        // moves on.
        game->setState(kuji::Game::States::Playing);
        return map;
    }

    // Removes everything of a stage but its landing point, as defeats do.
    static void Clear(const kuji::Step& step) {
        engine::Node* stage = step.GetNode();
        // Stops at one child, which is the landing point. With children {startPos, Guard} the last
        // one, Guard, goes and the loop ends; with {Guard, startPos} the last is the one to keep,
        // so Child(0) is taken instead.
        while (stage->ChildCount() > 1) {
            engine::Node* child = stage->Child(stage->ChildCount() - 1);
            if (child == step.startPos.Get()) child = stage->Child(0);
            // The removal has to be immediate: with one put off to the end of the frame the child
            // count would not drop and the loop would not end.
            engine::DestroyImmediate(child);
        }
    }
    // The map's copy of the template's stage `index`.
    kuji::Step* StageOf(kuji::Map& map, int index) const {
        // Copies keep the order of their children, so the template's indices fit here as well. The
        // index is not checked and must be that of an existing stage.
        return map.GetNode()->Child(0)->Child(static_cast<size_t>(index))->GetComponent<kuji::Step>();
    }
    // Needs the rig to have a character already, because the pointer is followed unchecked.
    engine::Node* CharacterNode() const { return rig->GetCharacter()->GetNode(); }

    // Sound effects started since the last call, in the order they started.
    std::vector<PlayedEffect> NewEffects() {
        std::vector<std::pair<uint64_t, PlayedEffect>> started;
        // Channels come in the order of their container, not the order in which they played, so
        // voices are gathered with their ids and sorted afterwards.
        for (const auto& [name, channel] : sound->Channels()) {
            engine::AudioSource* source = channel.source.Get();
            // A channel can outlive its source; such a channel is passed over.
            if (!source) continue;
            for (const engine::AudioVoice& voice : source->Voices())
                if (voice.id > lastVoice_) started.push_back({voice.id, {name, source->volume, source->pitch, source}});
        }
        std::sort(started.begin(), started.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<PlayedEffect> result;
        for (auto& [id, effect] : started) {
            // The mark moves only after the scan. Had it moved during the scan, with the mark at 4
            // and voice 7 found in the first channel, voice 5 in the second would count as already
            // reported and be lost.
            lastVoice_ = std::max(lastVoice_, id);
            result.push_back(effect);
        }
        return result;
    }

    // Owns the scene, so the pointers below to components and nodes are good only while it lives.
    engine::Engine engine;
    engine::RecordingHaptics haptics;
    Vandrel::GameUtils::VDManager* services = nullptr;
    Vandrel::GameUtils::SoundManager* sound = nullptr;
    kuji::Game* game = nullptr;
    kuji::DataManager* data = nullptr;
    kuji::ResourcesManager* catalogue = nullptr;
    kuji::Player* rig = nullptr;
    kuji::SoundCharacter* cues = nullptr;
    kuji::Cam* cam = nullptr;
    kuji::ShakeEffectHandler* shaker = nullptr;
    engine::Camera* camera = nullptr;
    kuji::MenuGame* inGame = nullptr;
    engine::Node* trash = nullptr;

private:
    // The node is completed while detached and then moved into the scene, so each service finds
    // its neighbours in place when it starts. Moving does not copy, so `services` and `sound` stay
    // valid.
    void BuildServices() {
        auto root = engine::Node::CreateDetached("VDManager");
        services = root->AddComponent<Vandrel::GameUtils::VDManager>();
        root->AddComponent<Vandrel::GameUtils::VDConfig>();
        root->AddComponent<Vandrel::GameUtils::VDDataManager>();
        sound = root->AddComponent<Vandrel::GameUtils::SoundManager>();
        root->AddComponent<Vandrel::GameUtils::VibrationManager>();
        engine.GetScene().Adopt(std::move(root));
    }

    void BuildGame() {
        engine::Scene& scene = engine.GetScene();
        engine::Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::Node* screen = scene.CreateNode("MenuGame", canvas);
        screen->AddComponent<engine::UiRect>()->StretchToParent();
        // The in-game screen starts hidden, before its component is added.
        screen->SetActive(false);
        inGame = screen->AddComponent<kuji::MenuGame>();
        // These links are set by hand because no scene file is loaded to fill them in.
        inGame->ActionsPanel = scene.CreateNode("ActionsPanel", screen);
        inGame->fingerTuto = scene.CreateNode("fingerTuto", screen);
        engine::Node* coinNode = scene.CreateNode("coinDisplay", screen);
        auto* coins = coinNode->AddComponent<kuji::CoinDisplay>();
        engine::Node* coinText = scene.CreateNode("tCoin", coinNode);
        coinText->AddComponent<engine::UiRect>();
        coins->tCoin = coinText->AddComponent<engine::Text>();
        inGame->coinDisplay = coins;

        auto root = engine::Node::CreateDetached("Game");
        auto* gameComponent = root->AddComponent<kuji::Game>();
        data = root->AddComponent<kuji::DataManager>();
        catalogue = root->AddComponent<kuji::ResourcesManager>();
        root->AddComponent<kuji::UpgradesManager>();
        trash = root->AdoptChild(engine::Node::CreateDetached("trash"));
        // The links are made before Adopt puts the game into the scene, so they are in place by
        // the time it first runs.
        gameComponent->menuGame = inGame;
        gameComponent->trash = trash;
        game = gameComponent;
        scene.Adopt(std::move(root));

        engine::Node* rigNode = scene.CreateNode("Player");
        rig = rigNode->AddComponent<kuji::Player>();
        cues = rigNode->AddComponent<kuji::SoundCharacter>();

        engine::Node* camNode = scene.CreateNode("Cam");
        cam = camNode->AddComponent<kuji::Cam>();
        engine::Node* cameraNode = scene.CreateNode("Camera", camNode);
        cameraNode->SetPosition({0, 3, -6});
        camera = cameraNode->AddComponent<engine::Camera>();
        engine::Node* handlerNode = scene.CreateNode("ShakeHandler", camNode);
        // Switched off before the component is added, so the handler starts at rest and draws no
        // offset until a shake is requested. Tests read this same inactive state as the end of a
        // shake.
        handlerNode->SetActive(false);
        shaker = handlerNode->AddComponent<kuji::ShakeEffectHandler>();
        // Cam reaches the camera and the handler through these two links; a test can change the
        // camera link to move the shake elsewhere.
        cam->vdCamera = camera;
        cam->effectHandler = shaker;
    }

    // Highest voice id already handed out by NewEffects. Ids must be greater than the mark to
    // count as new, so the 0 here assumes that real ids start at 1 or above.
    uint64_t lastVoice_ = 0;
};

}  // namespace flow
