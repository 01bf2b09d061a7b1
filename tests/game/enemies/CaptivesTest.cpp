// Hostages and cages from the shipped templates, in a level being played.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Text.h"
#include "game/enemies/Cage.h"
#include "game/enemies/DestructibleObjet.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/GenerateHostage.h"
#include "game/enemies/Hostage.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/player/SkillInfos.h"
#include "engine/audio/AudioSource.h"
#include "game/services/I18nManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"
#include "tests/game/content/ContentWorld.h"
#include "tests/game/enemies/PowerTouch.h"

namespace {

using engine::Node;
using engine::Vec3;
using States = kuji::Game::States;

// Plays the real first stage and places shipped templates in it. StartLevel must succeed before
// the helpers are used, since they need the running map, and it also fills the guards.
class Captives : public content::GameContent {
protected:
    // The first stage is played; its enemies stand still, so that none reaches the ninja.
    ::testing::AssertionResult StartLevel() {
        Frames(2);
        if (!Click(game()->menuHome->bPlay.Get())) return ::testing::AssertionFailure() << "no play button";
        if (!RunUntilState(States::Playing, 2.0f)) return ::testing::AssertionFailure() << "not playing";
        // Disabling the component leaves the node in the scene, so a guard still counts as present
        // for a hostage that watches it.
        for (kuji::Enemy* enemy : game()->map->runningStep->GetEnemies()) {
            guards.push_back(enemy->GetNode());
            enemy->SetEnabled(false);
        }
        Frames(1);
        return ::testing::AssertionSuccess();
    }
    Node* MapNode() const { return game()->map->GetNode(); }
    // Copies the template under the map. A missing template fails the test and gives null, so
    // check the result before using it.
    Node* Place(const std::string& path, const Vec3& position, float yaw = 180.0f) {
        auto* original = resources().Load<Node>(path);
        EXPECT_NE(original, nullptr) << path;
        if (!original) return nullptr;
        return engine::Instantiate(*original, position, engine::math::Euler(0.0f, yaw, 0.0f), MapNode());
    }
    // The power goes under the game's trash node. The skill information is added only when
    // hostages are to be spared, so a plain power carries none from here.
    Node* Power(const std::string& tag, const Vec3& position, bool spareHostages = false) {
        Node* power = enemies::PowerTouch(engine, tag, position, game()->trash.Get());
        if (spareHostages) power->AddComponent<kuji::SkillInfos>()->notKillHostage = true;
        return power;
    }
    kuji::Character* character() const { return kuji::VDBehaviour::player()->GetCharacter(); }

    // The stage's enemies in the order GetEnemies gives them. These are plain pointers, so they
    // must not be followed once a test has destroyed the guards.
    std::vector<Node*> guards;
};

// ---- hostages ------------------------------------------------------------------------------

struct HitCase {
    const char* name;
    bool ultimate;
    bool spare;
    // Stands for both results at once: the hostage breaks and the level is lost, or neither
    // happens.
    bool lost;
};

class HostageHit : public Captives, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HostageHit, APowerOnAHostageLosesTheLevelUnlessSpared) {
    ASSERT_TRUE(StartLevel());
    Node* hostage = Place("Props/Hostage", {0, 0, 5});
    ASSERT_NE(hostage, nullptr);
    Frames(2);
    // Set before the power is placed, because the hit is judged during the frames that follow.
    game()->menuGame->activeUltimate = GetParam().ultimate;
    Power("PlayerSkill", {0, 1, 5}, GetParam().spare);
    Frames(3);
    auto* body = hostage->GetComponent<kuji::DestructibleObjet>();
    EXPECT_EQ(body->broken, GetParam().lost);
    EXPECT_EQ(game()->state(), GetParam().lost ? States::Lose : States::Playing);
    // A broken hostage no longer shows its speech bubble.
    if (GetParam().lost) { EXPECT_FALSE(hostage->GetComponent<kuji::Hostage>()->Bubble->ActiveSelf()); }
}

INSTANTIATE_TEST_SUITE_P(Rules, HostageHit,
                         ::testing::Values(HitCase{"APlainHit", false, false, true},
                                           HitCase{"DuringTheUltimate", true, false, false},
                                           HitCase{"APowerMadeToSpareHostages", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Captives, AFireBallOnAHostageLosesTheLevel) {
    ASSERT_TRUE(StartLevel());
    Node* hostage = Place("Props/Hostage", {0, 0, 6});
    Frames(2);
    // The shot comes from the ninja itself instead of a power placed on the target, so the wait of
    // up to 2 s covers the flight.
    ASSERT_TRUE(character()->CallOperation("ShootFireBall"));
    EXPECT_TRUE(RunUntilState(States::Lose, 2.0f));
    EXPECT_TRUE(hostage->GetComponent<kuji::DestructibleObjet>()->broken);
}

TEST_F(Captives, AMutationOnAHostageLeavesItsMutatedFormAndLosesTheLevel) {
    ASSERT_TRUE(StartLevel());
    Node* hostage = Place("Props/Hostage", {0, 0, 5});
    Frames(2);
    // Both references are taken before the hit, because the hostage is destroyed by it and could
    // not be asked afterwards. A reference turns false when its node is destroyed, which tells the
    // two outcomes apart.
    engine::Ref<Node> mutated = hostage->GetComponent<kuji::Hostage>()->Mutation.Get();
    engine::Ref<Node> held = hostage;
    Power("Mutation", {0, 1, 5});
    Frames(3);
    EXPECT_EQ(game()->state(), States::Lose);
    EXPECT_FALSE(held) << "the hostage is gone";
    ASSERT_TRUE(mutated);
    EXPECT_TRUE(mutated->ActiveSelf());
    // The mutated form has been moved from the hostage to the map, otherwise it would have been
    // destroyed together with its former owner.
    EXPECT_EQ(mutated->Parent(), MapNode());
}

TEST_F(Captives, AHostageWhoseGuardsAreAllGoneSaysThanksInGreenInThePlayersLanguage) {
    ASSERT_TRUE(StartLevel());
    // The language is chosen before the hostage is placed, so every text it sets is looked up in
    // French.
    kuji::VDBehaviour::vdManager()->i18nManager->SetLanguage("fr");
    Node* hostage = Place("Props/Hostage", {3, 0, 5});
    auto* captive = hostage->GetComponent<kuji::Hostage>();
    captive->enemies.assign(guards.begin(), guards.end());
    Frames(2);
    auto* text = captive->Bubble->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    // Makes sure the thanks are not there from the beginning, so the later match shows a change.
    EXPECT_NE(text->GetText(), "Merci !");
    // The hostage notices the loss in its own update, hence the frames after it. The check below
    // needs a stage with at least two guards, since with one the hostage would be free already.
    engine::DestroyImmediate(guards[0]);
    Frames(2);
    EXPECT_FALSE(captive->isFreed()) << "one guard is left";
    for (size_t i = 1; i < guards.size(); ++i) engine::DestroyImmediate(guards[i]);
    Frames(2);
    EXPECT_TRUE(captive->isFreed());
    EXPECT_EQ(text->GetText(), "Merci !");
    EXPECT_EQ(text->color, engine::Color::green);
    EXPECT_EQ(game()->state(), States::Playing);
}

TEST_F(Captives, APlaceholderPutsItsHostageInPlaceAndItRunsToItsSpotOnceItsGuardsStart) {
    ASSERT_TRUE(StartLevel());
    Node* spot = engine.GetScene().CreateNode("Spot", MapNode());
    spot->SetPosition({4, 0, 2});
    Node* placeholder = engine.GetScene().CreateNode("Hostage0", MapNode());
    // Kept inactive while its fields are filled, because activation makes the copy at once: the
    // checks below run without a frame in between.
    placeholder->SetActive(false);
    placeholder->SetPosition({1, 0, 5});
    placeholder->SetLocalEulerAngles({0, 200, 0});
    auto* generator = placeholder->AddComponent<kuji::GenerateHostage>();
    generator->templateHostage = resources().Load<Node>("Props/Hostage");
    generator->enemies.assign(guards.begin(), guards.end());
    generator->spot = spot;
    placeholder->SetActive(true);

    // The placeholder has been moved under the hostage it made, so its parent is now that hostage
    // and no longer the map.
    Node* copy = placeholder->Parent();
    ASSERT_NE(copy, MapNode()) << "the placeholder hides inside its copy";
    EXPECT_FALSE(placeholder->ActiveSelf());
    auto* captive = copy->GetComponent<kuji::Hostage>();
    ASSERT_NE(captive, nullptr);
    EXPECT_EQ(captive->enemies.size(), guards.size());
    // The hostage keeps its own run spot node, moved to where the level's spot stands.
    EXPECT_NEAR(glm::distance(captive->runSpot->Position(), spot->Position()), 0.0f, 1e-4f);
    Frames(2);
    EXPECT_EQ(captive->runSpot->Parent(), MapNode()) << "the spot no longer moves with the hostage";
    EXPECT_TRUE(captive->isRunning()) << "its first guard is awake";
    // The agent is enabled for the run and disabled on arrival, which is how the wait below
    // detects the end. From (1, 5) to (4, 2) is about 4.2 units, to be covered within 5 s.
    auto* agent = copy->GetComponent<engine::NavMeshAgent>();
    EXPECT_TRUE(agent->Enabled());

    ASSERT_TRUE(engine.RunUntil([&] { return !agent->Enabled(); }, 5.0f)) << "it reaches the spot";
    EXPECT_LT(glm::distance(copy->Position(), spot->Position()), kuji::Hostage::ARRIVED_DISTANCE);
    // Time for the turn. The 200 degrees come from the placeholder, so the default yaw of Place
    // plays no part.
    engine.RunFor(0.6f);
    EXPECT_NEAR(copy->EulerAngles().y, 200.0f, 1.0f) << "it turns back the way the level placed it";
}

TEST_F(Captives, AHostageWithoutASpotNeverRunsAndCallsForHelpEveryFourToSevenSeconds) {
    ASSERT_TRUE(StartLevel());
    Node* hostage = Place("Props/Hostage", {3, 0, 6});
    auto* captive = hostage->GetComponent<kuji::Hostage>();
    // With the spot removed and the guards awake, the missing spot is what keeps this hostage from
    // running.
    captive->runSpot = nullptr;
    captive->enemies.assign(guards.begin(), guards.end());
    for (kuji::Enemy* enemy : game()->map->runningStep->GetEnemies()) enemy->isActive = true;
    // The instance id gives each hostage its own sound channel, so cries of different hostages do
    // not mix.
    const std::string channel = kuji::Hostage::HELP_EFFECT + std::to_string(captive->InstanceId());
    auto* sounds = kuji::VDBehaviour::vdManager()->soundManager.Get();
    // A cry plays over many frames. Its voice id goes into the set once, so the insertion succeeds
    // only on the first sighting and one cry gives one entry in the times.
    std::set<uint64_t> cries;
    std::vector<double> times;
    const double start = engine::Time::GameTime();
    // The first cry is due within 0.5 s and the next at most 7 s later, so by 7.5 s there are two
    // and 9 s is enough.
    while (engine::Time::GameTime() - start < 9.0) {
        Frames(1);
        auto found = sounds->Channels().find(channel);
        // There may be no channel yet, or one whose source is gone; such a frame has nothing to
        // look at.
        if (found == sounds->Channels().end() || !found->second.source) continue;
        engine::AudioSource* source = found->second.source.Get();
        for (const engine::AudioVoice& voice : source->Voices())
            if (cries.insert(voice.id).second) {
                times.push_back(engine::Time::GameTime() - start);
                EXPECT_EQ(source->GetNode()->Parent(), hostage) << "the cry comes from the hostage";
                EXPECT_FLOAT_EQ(source->maxDistance, kuji::Hostage::HELP_MAX_DISTANCE);
                EXPECT_GE(source->pitch, kuji::Hostage::HELP_PITCH_MIN);
                EXPECT_LE(source->pitch, kuji::Hostage::HELP_PITCH_MAX);
            }
    }
    EXPECT_FALSE(captive->isRunning());
    ASSERT_GE(times.size(), 2u) << "its animation starts the cries, and they repeat";
    EXPECT_LT(times[0], 0.5);
    for (size_t i = 1; i < times.size(); ++i) {
        // Times are read once per frame, so each end of a gap can be off by a frame; hence the two
        // frames of slack.
        EXPECT_GE(times[i] - times[i - 1], kuji::Hostage::HELP_AGAIN_MIN - 2 * content::kFrame);
        EXPECT_LE(times[i] - times[i - 1], kuji::Hostage::HELP_AGAIN_MAX + 2 * content::kFrame);
    }
}

// ---- cages ---------------------------------------------------------------------------------

TEST_F(Captives, ACageHitTwiceOpensOnceItsAlliesWalkToTheirPlacesAndFightASecondAfterArriving) {
    ASSERT_TRUE(StartLevel());
    for (Node* guard : guards) engine::DestroyImmediate(guard);  // the stage is cleared: the allies follow
    Node* node = Place("Props/Cage", {0, 0, 7});
    ASSERT_NE(node, nullptr);
    auto* cage = node->GetComponent<kuji::Cage>();
    Frames(2);
    // A reference and not a copy, so the loops further down see the cage change each ally's state.
    const auto& allies = cage->allies();
    ASSERT_GE(allies.size(), 1u);
    // Ally k walks to destination k, so there must be at least as many destinations as allies.
    ASSERT_GE(cage->destinations().size(), allies.size());
    // The speeds before the opening, against which the doubling is measured.
    std::vector<float> speeds;
    for (const auto& ally : allies) {
        EXPECT_FALSE(ally.ally->Enabled()) << "caged allies neither chase nor attack";
        EXPECT_FALSE(ally.collider->Enabled());
        speeds.push_back(ally.agent->speed);
    }
    Node* padlock = cage->_lock.Get();
    EXPECT_TRUE(engine::tween::IsTweening(padlock)) << "the padlock wobbles";
    // Collected while the lock is whole, inactive parts included. The first renderer is checked
    // for being switched off, the last for its node being destroyed later.
    std::vector<engine::MeshRenderer*> lockParts = padlock->GetComponentsInChildren<engine::MeshRenderer>(true);
    ASSERT_GE(lockParts.size(), 2u);

    Node* power = Power("PlayerSkill", node->Position() + Vec3{0, 1, 0});
    Frames(2);
    EXPECT_TRUE(cage->broken());
    // Taken far away and brought back, so that the return is a fresh contact and not the first one
    // going on. The frames in between let the separation register.
    power->SetPosition({0, 1, -20});
    Frames(2);
    power->SetPosition(node->Position() + Vec3{0, 1, 0});  // a second hit
    Frames(2);
    EXPECT_FALSE(engine::tween::IsTweening(padlock));
    EXPECT_TRUE(padlock->Child(0)->ActiveSelf()) << "the broken lock shows";
    EXPECT_FALSE(lockParts[0]->Enabled());
    EXPECT_FALSE(cage->canvas->ActiveSelf());
    // Held as a reference so that it can be tested after the node is destroyed.
    engine::Ref<Node> loosePart = lockParts.back()->GetNode();

    engine.RunFor(1.1f);  // the door swings open over 1 s
    EXPECT_NEAR(cage->_frontDoor->LocalEulerAngles().y, 130.0f, 1.0f);
    EXPECT_TRUE(cage->open());
    for (size_t k = 0; k < allies.size(); ++k) {
        EXPECT_NEAR(glm::distance(allies[k].agent->Destination(), cage->destinations()[k]->Position()), 0.0f, 0.2f)
            << "ally " << k << " goes to destination " << k;
        // Had the second hit opened the cage again, the speed would be doubled twice, to 4 times
        // the original.
        EXPECT_FLOAT_EQ(allies[k].agent->speed, 2.0f * speeds[k]) << "walking twice as fast, once";
    }
    // Each ally, released at its place, joins the fight one second later.
    std::vector<double> arrived(allies.size(), -1.0), joined(allies.size(), -1.0);
    const double start = engine::Time::GameTime();
    while (engine::Time::GameTime() - start < 8.0) {
        Frames(1);
        // At least 1.1 s have passed between the break and this start, so 1.5 s more makes 2.6 s,
        // just beyond the 2.5 s limit.
        if (engine::Time::GameTime() - start > 1.5) { EXPECT_FALSE(loosePart) << "the lock's parts go 2.5 s after the break"; }
        for (size_t k = 0; k < allies.size(); ++k) {
            // The animated flag turning true marks the moment the cage releases the ally, and the
            // distance check proves that it happened at the right place.
            if (arrived[k] < 0 && allies[k].animated) {
                arrived[k] = engine::Time::GameTime();
                EXPECT_LT(glm::distance(allies[k].ally->GetNode()->Position(), cage->destinations()[k]->Position()), 0.6f)
                    << "ally " << k << " is released at its own place";
            }
            if (joined[k] < 0 && allies[k].ally->Enabled()) joined[k] = engine::Time::GameTime();
            // Must stay after the arrival has been recorded, so an ally arriving in this very
            // frame is not reported as early.
            if (arrived[k] < 0) { EXPECT_FALSE(allies[k].ally->Enabled()) << "ally " << k << " joined before arriving"; }
        }
    }
    for (size_t k = 0; k < allies.size(); ++k) {
        ASSERT_GE(arrived[k], 0.0) << "ally " << k << " never reached its place";
        ASSERT_GE(joined[k], 0.0) << "ally " << k << " never joined";
        // Both moments are sampled once per frame, which accounts for the two frames of tolerance.
        EXPECT_NEAR(joined[k] - arrived[k], kuji::Cage::JOIN_DELAY, 2 * content::kFrame) << "ally " << k;
        EXPECT_TRUE(allies[k].collider->Enabled());
    }
    EXPECT_EQ(game()->state(), States::Playing);
}

// ---- the shipped maps ----------------------------------------------------------------------

TEST_F(Captives, TheShippedMapsHoldAHostageStageAndACageStage) {
    int hostages = 0;
    int cages = 0;
    // Maps are numbered from 0 without gaps: the first missing number ends the loop, so a map
    // after a gap would not be looked at.
    for (int index = 0;; ++index) {
        auto* map = resources().Load<Node>("Maps/Map" + std::to_string(index));
        if (!map) break;
        // Inactive nodes are searched as well, so a placeholder or cage on a stage that is
        // switched off still counts.
        for (auto* placeholder : map->GetComponentsInChildren<kuji::GenerateHostage>(true)) {
            ++hostages;
            EXPECT_NE(placeholder->templateHostage.Get(), nullptr);
            EXPECT_FALSE(placeholder->enemies.empty()) << "a hostage has guards";
            // An empty guard entry fails the check before its component is asked for.
            for (const auto& guard : placeholder->enemies) EXPECT_TRUE(guard && guard->GetComponent<kuji::Enemy>());
        }
        cages += static_cast<int>(map->GetComponentsInChildren<kuji::Cage>(true).size());
    }
    EXPECT_GE(hostages, 1);
    EXPECT_GE(cages, 1);
}

}  // namespace
