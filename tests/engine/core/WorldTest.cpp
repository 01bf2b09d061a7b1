// Two engines in one process, each with its own world: objects, log, random draws, layers, timers
// and tweens; and the misuse that mixes them, or breaks the tree, says so.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweening.h"
#include "tests/engine/core/ExpectMisuse.h"

namespace {

using engine::Engine;
using engine::Node;
constexpr float kFrame = 1.0f / 60;

// Counts its frames and, from its start, rings a timer after `delay`.
class Ticker : public engine::Script {
public:
    float delay = 0.1f;
    int frames = 0;
    double rangAt = -1.0;

    void Start() override {
        Schedule(delay, [this] { rangAt = engine::Engine::Current().GetClock().gameTime; });
    }
    void Update() override { ++frames; }
};

// One side of the pair: what it made, to check that the other side never sees it.
struct Side {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    Node* root = nullptr;
    Node* mover = nullptr;
    Ticker* ticker = nullptr;
    engine::Ref<Node> moverRef;
    std::vector<float> draws;

    Side(const std::string& name, float delay, float moveTo) {
        Engine::Scope scope(*engine);
        engine::Random::Seed(42);  // the same seed on both sides: only separate generators keep them equal
        engine::Log::Info("made " + name);
        engine::Layers::SetName(7, "Layer of " + name);
        root = engine->GetScene().CreateNode(name);
        mover = engine->GetScene().CreateNode("mover", root);
        moverRef = mover;
        ticker = mover->AddComponent<Ticker>();
        ticker->delay = delay;
        engine::tween::MoveX(mover, moveTo, 1.0f).SetEase(engine::tween::Ease::Linear);
    }

    void Draw() {
        Engine::Scope scope(*engine);
        draws.push_back(engine::Random::Range(0.0f, 1.0f));
    }
};

TEST(TwoEngines, SideBySideEachKeepsItsOwnSceneObjectsAndState) {
    engine::Log::SetEcho(false);
    Side a("A", 0.1f, 10.0f);
    Side b("B", 0.25f, -10.0f);

    for (int frame = 0; frame < 30; ++frame) {  // interleaved, half a second each
        a.engine->Step(kFrame);
        a.Draw();
        b.engine->Step(kFrame);
        b.Draw();
        b.Draw();
    }

    // Scenes and objects.
    EXPECT_EQ(a.engine->GetScene().Roots(), std::vector<Node*>{a.root});
    EXPECT_EQ(b.engine->GetScene().Roots(), std::vector<Node*>{b.root});
    EXPECT_EQ(a.engine->GetScene().Find("B/mover"), nullptr);
    EXPECT_NE(a.root->WorldId(), b.root->WorldId());
    {
        Engine::Scope scope(*a.engine);
        const size_t liveInA = engine::Object::LiveCount();
        Engine::Scope inner(*b.engine);
        EXPECT_EQ(engine::Object::LiveCount(), liveInA) << "the two hold the same kind of tree";
        b.engine->GetScene().CreateNode("extra");
        EXPECT_EQ(engine::Object::LiveCount(), liveInA + 1);
    }
    // Script steps and timers on each one's own clock.
    EXPECT_EQ(a.ticker->frames, 30);
    EXPECT_EQ(b.ticker->frames, 30);
    EXPECT_NEAR(a.ticker->rangAt, 0.1, kFrame * 1.5);
    EXPECT_NEAR(b.ticker->rangAt, 0.25, kFrame * 1.5);
    // Tweens: each moves its own node only.
    EXPECT_NEAR(a.mover->Position().x, 5.0f, 0.2f);
    EXPECT_NEAR(b.mover->Position().x, -5.0f, 0.2f);
    // Random draws: b drew twice as often, yet a's draws are the start of b's, from the same seed.
    ASSERT_EQ(a.draws.size(), 30u);
    ASSERT_EQ(b.draws.size(), 60u);
    for (size_t i = 0; i < a.draws.size(); ++i) EXPECT_FLOAT_EQ(a.draws[i], b.draws[i]) << i;
    // Log lines and layer names.
    {
        Engine::Scope scope(*a.engine);
        EXPECT_TRUE(engine::Log::Contains("made A"));
        EXPECT_FALSE(engine::Log::Contains("made B"));
        EXPECT_EQ(engine::Layers::LayerToName(7), "Layer of A");
    }
    {
        Engine::Scope scope(*b.engine);
        EXPECT_TRUE(engine::Log::Contains("made B"));
        EXPECT_FALSE(engine::Log::Contains("made A"));
        EXPECT_EQ(engine::Layers::LayerToName(7), "Layer of B");
    }

    // One goes; the other runs on, and references into the gone one read empty.
    a.engine.reset();
    EXPECT_FALSE(a.moverRef);
    b.engine->RunFor(0.5f, kFrame);
    EXPECT_NEAR(b.mover->Position().x, -10.0f, 1e-3f);
    EXPECT_TRUE(b.moverRef);
}

TEST(TwoEngines, EngineLocalValuesStartFromTheirInitialValueInEachEngine) {
    static engine::EngineLocal<int> counter{5};
    Engine a;
    Engine b;
    {
        Engine::Scope scope(a);
        counter = 7;
    }
    Engine::Scope scope(b);
    EXPECT_EQ(*counter, 5);
    ++*counter;
    Engine::Scope back(a);
    EXPECT_EQ(*counter, 7);
}

TEST(TwoEngines, TheCurrentEngineIsTheSteppedOneThenTheNewestStillAlive) {
    auto a = std::make_unique<Engine>();
    Engine* seenInStep = nullptr;
    {
        Engine b;
        Node* node = b.GetScene().CreateNode("n");
        struct Probe : engine::Script {
            Engine** seen;
            void Update() override { *seen = &Engine::Current(); }
        };
        node->AddComponent<Probe>()->seen = &seenInStep;
        EXPECT_EQ(&Engine::Current(), &b);
        {
            Engine::Scope scope(*a);
            EXPECT_EQ(&Engine::Current(), a.get());
            b.Step(kFrame);
            EXPECT_EQ(seenInStep, &b);
            EXPECT_EQ(&Engine::Current(), a.get()) << "the step gives the current engine back";
        }
        EXPECT_EQ(&Engine::Current(), &b);
    }
    EXPECT_EQ(&Engine::Current(), a.get()) << "b is gone: a is the newest alive";
    {
        Engine c;
        a.reset();  // out of order
        EXPECT_EQ(&Engine::Current(), &c);
    }
    EXPECT_FALSE(Engine::HasCurrent());
}

// ---- misuse ----

class Misuse : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    Engine a;
    Engine b;  // current, being the newest
    Node* inA = [this] {
        Engine::Scope scope(a);
        return a.GetScene().CreateNode("inA");
    }();
    Node* inB = b.GetScene().CreateNode("inB");
};

// An engine held by something that outlives the thread's own bookkeeping (a static at exit, here
// a thread-local made first) still goes quietly: it once read the freed list of live engines.
TEST(TwoEngines, AnEngineOutlivingItsThreadsListOfEnginesGoesQuietly) {
    std::thread([] {
        thread_local std::unique_ptr<Engine> heldToTheEnd;
        heldToTheEnd = std::make_unique<Engine>();  // the list of live engines is made after it
        heldToTheEnd->GetScene().CreateNode("kept");
        heldToTheEnd->Step(0.016f);
    }).join();
    Engine after;
    EXPECT_TRUE(Engine::HasCurrent());
}

TEST_F(Misuse, ReparentingIntoItsOwnSubtreeWouldMakeACycle) {
    Node* child = b.GetScene().CreateNode("child", inB);
    EXPECT_MISUSE(inB->SetParent(child), "would make a cycle");
#ifdef NDEBUG
    EXPECT_EQ(inB->Parent(), nullptr);
    EXPECT_EQ(child->Parent(), inB);
#endif
    EXPECT_MISUSE(inB->SetParent(inB), "would make a cycle");
}

TEST_F(Misuse, ObjectsOfOneEngineHandedToAnotherAreRefused) {
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"SetParent", [&] { inB->SetParent(inA); }},
        {"AdoptChild", [&] {
             std::unique_ptr<Node> made;
             {
                 Engine::Scope scope(a);
                 made = Node::CreateDetached("made in a");
             }
             inB->AdoptChild(std::move(made), -1);
         }},
        {"Destroy", [&] { b.GetScene().Destroy(inA); }},
        {"DestroyImmediate", [&] { b.GetScene().DestroyImmediate(inA); }},
        {"Instantiate", [&] { b.GetScene().Instantiate(*inA); }},
        {"AddComponent", [&] {
             std::unique_ptr<Ticker> made;
             {
                 Engine::Scope scope(a);
                 made = std::make_unique<Ticker>();
             }
             inB->AddComponent(std::move(made));
         }},
        {"Schedule", [&] {
             Ticker* ticker;
             {
                 Engine::Scope scope(a);
                 ticker = inA->AddComponent<Ticker>();
             }
             ticker->Schedule(0.0f, [] {});  // b is current: a's script would land in b's timers
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_MISUSE(c.act(), "belongs to another engine");
    }
#ifdef NDEBUG
    EXPECT_EQ(inB->Parent(), nullptr);
    EXPECT_EQ(inB->ChildCount(), 0u);
    EXPECT_EQ(b.GetScene().RootCount(), 1u);
    EXPECT_FALSE(inA->IsDestroying());
    EXPECT_EQ(inB->ComponentCount(), 0u);
#endif
}

// Release builds do not check each dereference, so this case exists in debug builds only.
#ifndef NDEBUG
TEST_F(Misuse, ADeadReferenceDereferencedStopsADebugBuild) {
    engine::Ref<Node> dead = b.GetScene().CreateNode("gone");
    b.GetScene().DestroyImmediate(dead.Get());
    EXPECT_DEATH((void)dead->Name(), "dereferenced a reference to a destroyed object");
    engine::Ref<Node> empty;
    EXPECT_DEATH((void)empty->Name(), "dereferenced an empty reference");
    auto gone = std::make_unique<Engine>();
    engine::Ref<Node> intoGone = gone->GetScene().CreateNode("x");
    gone.reset();
    EXPECT_DEATH((void)intoGone->Name(), "engine that is gone");
}
#endif

}  // namespace
