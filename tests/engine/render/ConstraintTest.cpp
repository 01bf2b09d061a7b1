/*
 * Checks constraints that place or turn a follower node from the weighted mean of source nodes.
 * The fixture sets two sources 4 apart on the x axis and a follower off that axis; a test adds a
 * constraint to the follower, sets its sources and weights, and steps the engine. The results are
 * read after the step, because that is when constraints are applied. Besides the blending, the
 * tests cover lost sources, switched off constraints and the order relative to scripts.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/render/LookAtConstraint.h"
#include "engine/render/PositionConstraint.h"

namespace {

using engine::ConstraintSource;
using engine::Node;
using engine::Vec3;
constexpr float kFrame = 1.0f / 60;

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

// Moves its node every frame.
class Mover : public engine::Script {
public:
    Vec3 velocity{0.0f};
    void Update() override { GetNode()->Translate(velocity * engine::Time::DeltaTime(), true); }
};

class ConstraintTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        a = scene.CreateNode("A");
        b = scene.CreateNode("B");
        a->SetPosition({0, 0, 0});
        b->SetPosition({4, 0, 0});
        follower = scene.CreateNode("Follower");
        follower->SetPosition({0, 7, 0});
    }
    engine::Engine engine;
    // Refers into the engine above, which therefore has to be declared first.
    engine::Scene& scene = engine.GetScene();
    Node* a = nullptr;
    Node* b = nullptr;
    Node* follower = nullptr;
};

TEST_F(ConstraintTest, PositionFollowsTheWeightedMeanOfItsSources) {
    struct Case {
        float weightA, weightB, weight;
        Vec3 atRest, offset;
        Vec3 expected;
    };
    // The sources are at x = 0 and x = 4, so weights 1 and 3 give (0 * 1 + 4 * 3) / 4 = 3. The
    // constraint's own weight blends from the rest position: in the last case a quarter of the way
    // from (0, 8, 0) to (2, 0, 0) is (0.5, 6, 0).
    const Case cases[] = {
        {1, 1, 1, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}},
        {1, 3, 1, {0, 0, 0}, {0, 0, 0}, {3, 0, 0}},
        {1, 3, 1, {0, 0, 0}, {0, 1, 0}, {3, 1, 0}},
        {1, 3, 0.5f, {0, 0, 0}, {0, 0, 0}, {1.5f, 0, 0}},
        {0, 1, 1, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}},
        {1, 1, 0.25f, {0, 8, 0}, {0, 0, 0}, {0.5f, 6, 0}},
    };
    auto* constraint = follower->AddComponent<engine::PositionConstraint>();
    for (const Case& c : cases) {
        // One constraint serves all the cases, so each has to set every field or it would inherit
        // the one before.
        constraint->sources = {ConstraintSource{a, c.weightA}, ConstraintSource{b, c.weightB}};
        constraint->weight = c.weight;
        constraint->translationAtRest = c.atRest;
        constraint->translationOffset = c.offset;
        engine.Step(kFrame);
        EXPECT_NEAR(Distance(follower->Position(), c.expected), 0.0f, 1e-4f)
            << c.weightA << "/" << c.weightB << " weight " << c.weight;
    }
}

TEST_F(ConstraintTest, UnaffectedAxesAndDeadSourcesLeaveTheNodeAlone) {
    auto* constraint = follower->AddComponent<engine::PositionConstraint>();
    constraint->affectY = false;
    constraint->AddSource({b, 1.0f});
    engine.Step(kFrame);
    EXPECT_NEAR(Distance(follower->Position(), {4, 7, 0}), 0.0f, 1e-5f);
    // With its only source destroyed the constraint has nothing to follow and must leave the node
    // where it is put, not pull it to the origin.
    engine::DestroyImmediate(b);
    follower->SetPosition({1, 1, 1});
    engine.Step(kFrame);
    EXPECT_NEAR(Distance(follower->Position(), {1, 1, 1}), 0.0f, 1e-5f);
    constraint->constraintActive = false;
    // The source is alive again and at the origin, so only the inactive flag keeps the follower at
    // (1, 1, 1).
    constraint->SetSource(0, {a, 1.0f});
    engine.Step(kFrame);
    EXPECT_NEAR(Distance(follower->Position(), {1, 1, 1}), 0.0f, 1e-5f);
}

TEST_F(ConstraintTest, SourceCanBePointedElsewhereKeepingItsWeight) {
    auto* constraint = follower->AddComponent<engine::PositionConstraint>();
    constraint->AddSource({a, 0.5f});
    ConstraintSource source = constraint->GetSource(0);
    source.sourceTransform = b;
    constraint->SetSource(0, source);
    EXPECT_FLOAT_EQ(constraint->GetSource(0).weight, 0.5f);
    EXPECT_EQ(constraint->GetSource(0).sourceTransform.Get(), b);
    // An index past the end gives an empty source instead of failing.
    EXPECT_EQ(constraint->GetSource(3).sourceTransform.Get(), nullptr);
    engine.Step(kFrame);
    // Weights are relative to their sum, so a lone source of weight 0.5 still pulls the follower
    // all the way to x = 4.
    EXPECT_NEAR(Distance(follower->Position(), {4, 0, 0}), 0.0f, 1e-5f);
}

TEST_F(ConstraintTest, AppliedAfterTheFramesMovementsAndBeforeDrawing) {
    auto* constraint = follower->AddComponent<engine::PositionConstraint>();
    constraint->AddSource({a, 1.0f});
    auto* mover = a->AddComponent<Mover>();
    mover->velocity = {6, 0, 0};
    engine.RunFor(0.5f);
    // The source moves 6 / 60 = 0.1 each frame. A constraint applied before the scripts would
    // trail by that much, far beyond the tolerance.
    EXPECT_NEAR(Distance(follower->Position(), a->Position()), 0.0f, 1e-4f);
    EXPECT_NEAR(a->Position().x, 3.0f, 1e-3f);
}

TEST_F(ConstraintTest, LookAtFacesTheWeightedMeanOfItsSources) {
    auto* look = follower->AddComponent<engine::LookAtConstraint>();
    follower->SetPosition({0, 0, 0});
    a->SetPosition({0, 0, 10});
    b->SetPosition({10, 0, 0});
    look->sources = {ConstraintSource{b, 1.0f}};
    engine.Step(kFrame);
    EXPECT_NEAR(Distance(follower->Forward(), {1, 0, 0}), 0.0f, 1e-4f);
    // The mean of the two positions is (5, 0, 5), halfway between the +Z and +X directions as seen
    // from the origin.
    look->sources = {ConstraintSource{a, 1.0f}, ConstraintSource{b, 1.0f}};
    engine.Step(kFrame);
    EXPECT_NEAR(Distance(follower->Forward(), glm::normalize(Vec3{1, 0, 1})), 0.0f, 1e-4f);
    EXPECT_NEAR(Distance(follower->Up(), {0, 1, 0}), 0.0f, 1e-4f);
}

TEST_F(ConstraintTest, LookAtWeightBlendsFromRestAndRollTurnsAboutTheView) {
    auto* look = follower->AddComponent<engine::LookAtConstraint>();
    follower->SetPosition({0, 0, 0});
    b->SetPosition({10, 0, 0});
    look->AddSource({b, 1.0f});
    look->weight = 0.5f;  // rest faces +Z, the source is at +X
    engine.Step(kFrame);
    // Half the weight covers half of the 90 degrees between the rest direction and the source.
    EXPECT_NEAR(engine::math::Angle(follower->Forward(), Vec3{0, 0, 1}), 45.0f, 1e-2f);
    look->weight = 1.0f;
    look->roll = 90.0f;
    engine.Step(kFrame);
    EXPECT_NEAR(Distance(follower->Forward(), {1, 0, 0}), 0.0f, 1e-4f);
    // The absolute value leaves open which way a positive roll turns.
    EXPECT_NEAR(std::abs(follower->Up().z), 1.0f, 1e-4f);  // rolled a quarter turn about +X
}

}  // namespace
