// The templates the game copies: level maps laid out as the map expects, characters with their
// identity and view, the sign buttons of the rig and the skill records of the upgrade screen.
#include <algorithm>
#include <set>
#include <optional>

#include "ContentWorld.h"
#include "engine/core/Log.h"
#include "engine/nav/NavPath.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/GenerateEnemy.h"
#include "game/flow/BossDoor.h"
#include "game/flow/BossDoorStep.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/framework/DataManager.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"

namespace content {
namespace {

TEST_F(GameContent, MapsAreChainsOfStagesHoldingTheirLandingPointAndEnemies) {
    auto maps = resources().LoadAll("Maps");
    ASSERT_GE(maps.size(), 3u);
    kuji::ResourcesManager* catalogue = kuji::VDBehaviour::resourcesManager();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->_numberMaps, static_cast<int>(maps.size()));
    for (int index = 0; index < static_cast<int>(maps.size()); ++index) {
        SCOPED_TRACE("Map" + std::to_string(index));
        auto* root = dynamic_cast<engine::Node*>(resources().Load("Maps/Map" + std::to_string(index)));
        ASSERT_NE(root, nullptr) << "map numbers must run without gaps";
        ASSERT_NE(root->GetComponent<kuji::Map>(), nullptr);
        ASSERT_GT(root->ChildCount(), 0u);
        engine::Node* stages = root->Child(0);
        ASSERT_GE(stages->ChildCount(), 2u);
        for (size_t k = 0; k < stages->ChildCount(); ++k) {
            engine::Node* stage = stages->Child(k);
            auto* step = stage->GetComponent<kuji::Step>();
            ASSERT_NE(step, nullptr) << stage->Name();
            ASSERT_TRUE(step->startPos) << stage->Name();
            EXPECT_EQ(step->startPos->Parent(), stage);
            // Besides its landing point a stage holds only what must be cleared: its enemies (or
            // the generators that put them there), and a boss stage its gate.
            EXPECT_GE(stage->ChildCount(), 2u) << stage->Name() << " would be cleared before the ninja lands";
            for (size_t c = 0; c < stage->ChildCount(); ++c) {
                engine::Node* child = stage->Child(c);
                if (child == step->startPos.Get()) continue;
                const bool cleared = child->GetComponentInChildren<kuji::Enemy>(true) ||
                                     child->GetComponent<kuji::GenerateEnemy>() ||
                                     (child->GetComponent<kuji::BossDoor>() && dynamic_cast<kuji::BossDoorStep*>(step));
                EXPECT_TRUE(cleared) << child->Name();
            }
        }
        // The ninja stands at the first landing point when the level starts.
        EXPECT_NEAR(glm::length(stages->Child(0)->GetComponent<kuji::Step>()->startPos->Position() -
                                engine::Vec3(0.0f, 0.5f, 0.0f)),
                    0.0f, 1e-4f);
    }
}

// The level under the first home screen has its navigation mesh in its first frame, so its enemies
// stand on it from the start; a later level gets its mesh as it loads.
TEST_F(GameContent, EveryLevelHasItsNavigationMeshFromItsFirstFrame) {
    auto& navigation = engine.GetSystem<engine::NavigationSystem>();
    engine::Log::Clear();
    Frames(1);
    ASSERT_NE(game()->map.Get(), nullptr);
    EXPECT_EQ(game()->state(), kuji::Game::States::Home);
    EXPECT_TRUE(navigation.HasMesh());
    EXPECT_FALSE(engine::Log::Contains("no navigation mesh near"));

    kuji::VDBehaviour::resourcesManager()->mapLast = nullptr;
    game()->Reset();
    EXPECT_TRUE(navigation.HasMesh());
}

// Only the template of the level in play is kept: a level played again copies it without
// reading its file again, and moving on lets the one before go.
TEST_F(GameContent, OnlyTheMapTemplateInPlayIsKept) {
    kuji::ResourcesManager* catalogue = kuji::VDBehaviour::resourcesManager();
    kuji::DataManager* data = kuji::VDBehaviour::dataManager();
    Frames(2);
    engine::Ref<kuji::Map> first = catalogue->_maps[0];
    ASSERT_TRUE(first);
    const size_t loaded = resources().LoadedCount();

    game()->Reset();  // the same level again, as after a loss
    EXPECT_EQ(catalogue->_maps[0].Get(), first.Get());
    EXPECT_EQ(resources().LoadedCount(), loaded);

    data->SetInt(kuji::DataManager::LEVEL, 2);
    catalogue->mapLast = nullptr;
    game()->Reset();
    Frames(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(catalogue->_maps[1]);
    EXPECT_EQ(game()->map->GetNode()->Name(), "Map1");
}

// Every level as the game loads it: each enemy stands on the floor's navigation mesh and can run
// to its stage's landing point, so that no stage waits for an enemy that cannot come.
TEST_F(GameContent, EveryEnemyOfEveryLevelCanReachItsLandingPoint) {
    kuji::ResourcesManager* catalogue = kuji::VDBehaviour::resourcesManager();
    kuji::DataManager* data = kuji::VDBehaviour::dataManager();
    ASSERT_TRUE(catalogue && data && game());
    auto& navigation = engine.GetSystem<engine::NavigationSystem>();
    for (int index = 0; index < catalogue->_numberMaps; ++index) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        data->SetInt(kuji::DataManager::LEVEL, index + 1);
        catalogue->mapLast = nullptr;
        game()->Reset();
        Frames(1);
        kuji::Map* map = game()->map.Get();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(navigation.HasMesh());
        engine::Node* stages = map->GetNode()->Child(0);
        for (size_t k = 0; k < stages->ChildCount(); ++k) {
            auto* step = stages->Child(k)->GetComponent<kuji::Step>();
            const engine::Vec3 landing = step->startPos->Position();
            EXPECT_FALSE(step->GetEnemies().empty()) << stages->Child(k)->Name();
            for (kuji::Enemy* enemy : step->GetEnemies()) {
                const engine::Vec3 at = enemy->GetNode()->Position();
                SCOPED_TRACE(stages->Child(k)->Name() + "/" + enemy->GetNode()->Name());
                EXPECT_GT(at.y, -0.1f) << "below the floor";
                std::optional<engine::Vec3> onMesh = navigation.SamplePosition(at, 0.6f);
                ASSERT_TRUE(onMesh.has_value()) << "off the navigation mesh";
                engine::NavPath path = navigation.CalculatePath(*onMesh, landing);
                EXPECT_EQ(path.status, engine::NavPathStatus::Complete) << "no way to the landing point";
            }
        }
    }
}

TEST_F(GameContent, CharactersCarryTheirIdentityAViewAndAModel) {
    kuji::ResourcesManager* catalogue = kuji::VDBehaviour::resourcesManager();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_GE(catalogue->characters.size(), 2u);
    EXPECT_EQ(catalogue->characters.front()->cost, 0) << "the first skin is everyone's";
    std::set<std::string> labels;
    for (size_t i = 0; i < catalogue->characters.size(); ++i) {
        kuji::Character* character = catalogue->characters[i].Get();
        ASSERT_NE(character, nullptr);
        SCOPED_TRACE(character->label);
        EXPECT_EQ(character->label, "skin" + std::to_string(i));
        EXPECT_TRUE(labels.insert(character->label).second) << "labels are the stored identity";
        EXPECT_FALSE(character->sprite.empty());
        EXPECT_GE(character->cost, 0);
        EXPECT_TRUE(character->shootingPos && character->placeHolder && character->fxBoostR && character->fxBoostL &&
                    character->ultimateBump);
        engine::Node* node = character->GetNode();
        EXPECT_NE(node->GetComponentInChildren<engine::Camera>(true), nullptr) << "the level is seen from it";
        // The reward chest hides child 3 of the model: it must be the body, not the view.
        ASSERT_GT(node->ChildCount(), 3u);
        EXPECT_EQ(node->Child(3)->GetComponentInChildren<engine::Camera>(true), nullptr);
        EXPECT_FALSE(node->Child(3)->GetComponentsInChildren<engine::Renderer>(true).empty());
    }
}

TEST_F(GameContent, TheRigHoldsTheFourSignButtonsInLetterOrder) {
    kuji::Player* rig = kuji::VDBehaviour::player();
    ASSERT_NE(rig, nullptr);
    ASSERT_EQ(rig->Actions.size(), 4u);
    const char* letters = "ABCD";
    for (size_t i = 0; i < rig->Actions.size(); ++i) {
        engine::Node* sign = rig->Actions[i].Get();
        ASSERT_NE(sign, nullptr);
        EXPECT_FALSE(sign->InScene()) << "a template, copied by the rig";
        EXPECT_NE(sign->GetComponent<engine::Button>(), nullptr);
        auto* image = sign->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->sprite, std::string("Pictures/Signs/") + letters[i]);
    }
    EXPECT_TRUE(rig->FlammeUlti && rig->monkeySpots);
}

TEST_F(GameContent, SkillRecordsPriceEveryLevelOfEveryListedSkill) {
    kuji::UpgradesManager* upgrades = kuji::VDBehaviour::upgradesManager();
    ASSERT_NE(upgrades, nullptr);
    // Up to level 6 the upgrade screen lists the first six: the codes of signs A, B and C.
    const std::set<std::string> firstSix = {"FireBall", "Laser", "Paralysis", "Pistols", "Mutation", "InvokeBugs"};
    ASSERT_GE(upgrades->skillsDatas.size(), 22u);
    std::set<std::string> names;
    for (size_t i = 0; i < upgrades->skillsDatas.size(); ++i) {
        const kuji::SkillsDictionary& entry = upgrades->skillsDatas[i];
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(names.insert(entry.name).second) << "listed twice";
        if (i < 6) {
            EXPECT_TRUE(firstSix.count(entry.name)) << "among the first six rows";
        }
        const kuji::SkillDatas& record = entry.element;
        ASSERT_EQ(record.prices.size(), 3u);
        EXPECT_EQ(record.prices[0], 0) << "level 0 is owned from the start";
        EXPECT_TRUE(std::is_sorted(record.prices.begin(), record.prices.end()));
        EXPECT_EQ(record.sprites.size(), record.prices.size());
        for (const auto* values : {&record.colliderSize, &record.colliderHeight, &record.shootingSpeed,
                                   &record.lifeDuration, &record.animationSpeed})
            EXPECT_TRUE(values->empty() || values->size() == record.prices.size());
    }
    engine::Node* row = kuji::VDBehaviour::resourcesManager()->GetPrefab("SkillUpgrader");
    ASSERT_NE(row, nullptr) << "the upgrade screen's row template";
    ASSERT_EQ(row->ChildCount(), 3u) << "one entry per level";
    for (size_t level = 0; level < row->ChildCount(); ++level)
        for (const char* part : {"iSkill", "iReward", "iBuy", "iLock", "bBuy", "tPrice"})
            EXPECT_NE(row->Child(level)->FindDeep(part), nullptr) << "level " << level << " lacks " << part;
}

}  // namespace
}  // namespace content
