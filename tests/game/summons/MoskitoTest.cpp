// The coin mosquito: coins squeezed out by powers, its refill, its hover and its leaving.
#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/bonuses/Moskito.h"
#include "game/menus/CoinDisplay.h"
#include "game/player/SkillInfos.h"
#include "tests/game/summons/SummonsWorld.h"

namespace summons {
namespace {

using kuji::Moskito;

class MoskitoWorld : public SummonsWorld {
public:
    // A mosquito built like its template: body without gravity, trigger, belly, animator, the
    // sparkle and an inactive coin; placed at `position` with its hover point `hover`.
    Moskito* Spawn(const Vec3& position) {
        auto root = Node::CreateDetached("Moskito");
        root->SetPosition(position);
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        root->AddComponent<engine::SphereCollider>()->SetTrigger(true);
        auto* moskito = root->AddComponent<Moskito>();
        moskito->range = {1, 2, 1};
        Node* model = root->AdoptChild(Node::CreateDetached("Model"));
        auto* belly = model->AddComponent<engine::SkinnedMeshRenderer>();
        belly->blendShapes.push_back({"Belly", Vec3{1.5f}, Vec3{0.0f}});
        belly->blendShapeWeights = {0.0f};
        Node* sparkle = root->AdoptChild(Node::CreateDetached("Coins"));
        moskito->particles = sparkle;
        Node* coin = root->AdoptChild(Node::CreateDetached("Coin"));
        coin->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        coin->SetActive(false);
        moskito->coin = coin;
        Node* placed = engine.GetScene().Adopt(std::move(root), trash);
        return placed->GetComponent<Moskito>();
    }
    // A power (a trigger with a SkillInfos) overlapping `where`.
    Node* Power(const Vec3& where, float radius = 0.5f) {
        Node* power = engine.GetScene().CreateNode("Power");
        power->SetPosition(where);
        auto* shape = power->AddComponent<engine::SphereCollider>();
        shape->SetTrigger(true);
        shape->SetRadius(radius);
        power->AddComponent<kuji::SkillInfos>();
        return power;
    }
    size_t Coins() const {
        size_t count = 0;
        for (size_t i = 0; i < trash->ChildCount(); ++i) count += trash->Child(i)->Name() == "Coin" ? 1 : 0;
        return count;
    }
    float Belly(const Moskito& moskito) const { return moskito._mesh->GetBlendShapeWeight(0); }
};

// Hovering right at its point: the mosquito stays where it is while a power sits in it.
Moskito* HoveringAt(MoskitoWorld& world, const Vec3& position) {
    Moskito* moskito = world.Spawn(position);
    moskito->_destination = position;
    moskito->CancelInvoke();  // keep the hover point put
    return moskito;
}

TEST(MoskitoTest, StartsFullAndKeepsItsHoverOffsetsSerialised) {
    MoskitoWorld world;
    world.PlayFloorMap();
    Moskito* moskito = world.Spawn({0, 4, 12});
    EXPECT_EQ(moskito->_coins, Moskito::MAX_COINS);
    EXPECT_FLOAT_EQ(world.Belly(*moskito), 100.0f);
    ASSERT_NE(moskito->Type()->FindField("_forward"), nullptr);
    ASSERT_NE(moskito->Type()->FindField("_up"), nullptr);
}

TEST(MoskitoTest, APowerInsideDrainsOneCoinPerPhysicsStepUntilEmpty) {
    MoskitoWorld world;
    world.PlayFloorMap();
    Moskito* moskito = HoveringAt(world, {0, 4, 12});
    world.Frames(1);
    Node* power = world.Power({0, 4, 12});
    // 0.5 s is 25 steps: the 26th contact and every one after yields nothing.
    world.RunFor(0.7f);
    EXPECT_EQ(moskito->_coins, 0);
    EXPECT_EQ(world.Coins(), 25u);
    EXPECT_FLOAT_EQ(world.Belly(*moskito), 0.0f);
    EXPECT_FALSE(moskito->particles->ActiveSelf());
    engine::DestroyImmediate(power);
}

TEST(MoskitoTest, BellyShowsWhatIsLeftOnTheFrameAfterASqueeze) {
    MoskitoWorld world;
    world.PlayFloorMap();
    Moskito* moskito = HoveringAt(world, {0, 4, 12});
    world.Frames(1);
    Node* power = world.Power({0, 4, 12});
    world.TimeWhen([&] { return moskito->_coins < Moskito::MAX_COINS; });
    engine::DestroyImmediate(power);
    const int left = moskito->_coins;
    EXPECT_FLOAT_EQ(world.Belly(*moskito), 0.0f);  // flat for a moment
    world.Frames(2);
    EXPECT_FLOAT_EQ(world.Belly(*moskito), static_cast<float>(left) / 25.0f * 100.0f);
    EXPECT_TRUE(moskito->particles->ActiveSelf());
}

TEST(MoskitoTest, AnEmptyMosquitoMovesThenRefillsAndOnlyThenYieldsAgain) {
    MoskitoWorld world;
    world.PlayFloorMap();
    Moskito* moskito = HoveringAt(world, {0, 4, 12});
    world.Frames(1);
    world.Power({0, 4, 12}, 40.0f);  // it stays inside wherever the mosquito moves
    const double empty = world.TimeWhen([&] { return moskito->_coins == 0; });
    ASSERT_GT(empty, 0.0);
    // 1 s to the move, then 2 s before the refill starts: nothing to squeeze meanwhile.
    bool stayedEmpty = true;
    for (double end = world.Now() + 2.9; world.Now() < end;) {
        world.Frames(1);
        stayedEmpty &= moskito->_coins == 0;
    }
    EXPECT_TRUE(stayedEmpty);
    EXPECT_GE(moskito->_forward, 12.0f);
    EXPECT_LE(moskito->_forward, 24.0f);
    EXPECT_GE(moskito->_up, 4.0f);
    EXPECT_LE(moskito->_up, 6.0f);
    // The first coins have all reached the ninja by now; the refill counts up while the power is
    // still inside, and every coin it adds is squeezed out again.
    world.RunFor(2.2f);
    EXPECT_GT(world.Coins(), 0u);
}

TEST(MoskitoTest, ACoinHopsToTheNinjaAndCountsTwoToTwoAndAHalfSecondsLater) {
    MoskitoWorld world;
    world.PlayFloorMap();
    Moskito* moskito = HoveringAt(world, {0, 4, 12});
    world.Frames(1);
    Node* power = world.Power({0, 4, 12});
    const double squeezed = world.TimeWhen([&] { return world.Coins() > 0; });
    engine::DestroyImmediate(power);
    ASSERT_EQ(world.Coins(), 1u);
    (void)moskito;
    world.NewEffects();
    world.haptics.Clear();
    const int counted = world.inGame->coinDisplay->_nbCoins;
    engine::Ref<Node> coin = world.ChildrenNamed(*world.trash, "Coin")[0];
    ASSERT_EQ(coin->Name(), "Coin");
    EXPECT_TRUE(coin->ActiveSelf());
    const double landed = world.TimeWhen([&] { return !coin; }, 4.0f);
    ASSERT_GT(landed, 0.0);
    EXPECT_GE(landed - squeezed, 2.0 - 0.05);
    EXPECT_LE(landed - squeezed, 2.5 + 0.05);
    EXPECT_EQ(world.inGame->coinDisplay->_nbCoins, counted + 1);
    bool coinCue = false;
    for (const auto& effect : world.NewEffects()) coinCue |= effect.channel.rfind("Coin", 0) == 0;
    EXPECT_TRUE(coinCue);
    EXPECT_EQ(world.haptics.Count(engine::ImpactKind::Light), 1u);
    EXPECT_EQ(world.ChildrenNamed(*world.trash, "CoinEffect").size(), 1u);
}

TEST(MoskitoTest, NeverMovesWithinThreeUnitsOfItsHoverPoint) {
    MoskitoWorld world;
    world.PlayFloorMap();
    Moskito* moskito = HoveringAt(world, {0, 4, 12});
    moskito->_destination = Vec3{2.5f, 4, 12};
    world.RunFor(1.0f);
    EXPECT_TRUE(Near(moskito->GetNode()->Position(), {0, 4, 12}));
    moskito->_destination = Vec3{0, 4, 22};  // ahead, beyond reach: it flies there
    world.RunFor(1.0f);
    EXPECT_GT(moskito->GetNode()->Position().z, 14.0f);
}

TEST(MoskitoTest, HoverPointIsAheadOfTheLandingPointOfTheStageItIsOn) {
    MoskitoWorld world;
    kuji::Map* map = world.PlayFloorMap();
    Moskito* moskito = world.Spawn({0, 4, 12});
    moskito->_forward = 15;
    moskito->_up = 5;
    for (int step : {0, 1, 2, 5}) {  // beyond the last stage it wraps round
        map->actualStep = step;
        moskito->ChangeDestination();
        Node* start = world.StageOf(*map, step % 2)->startPos.Get();
        EXPECT_TRUE(Near(moskito->_destination, start->Position() + start->Forward() * 15.0f + Vec3{0, 5, 0}))
            << "step " << step;
    }
}

TEST(MoskitoTest, LeavesInAPuffWhenTheLevelEnds) {
    for (auto state : {kuji::Game::States::Lose, kuji::Game::States::Win, kuji::Game::States::Home}) {
        MoskitoWorld world;
        world.PlayFloorMap();
        engine::Ref<Moskito> moskito = world.Spawn({0, 4, 12});
        world.Frames(1);
        world.game->setState(state);
        if (state != kuji::Game::States::Home) {  // going home empties the trash anyway
            EXPECT_EQ(world.ChildrenNamed(*world.trash, "PuffEffect").size(), 1u);
        }
        world.Frames(1);
        EXPECT_FALSE(moskito) << kuji::ToString(state);
    }
}

}  // namespace
}  // namespace summons
