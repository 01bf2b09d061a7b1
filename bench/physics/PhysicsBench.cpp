// The engine's frame cost for a falling pile against the same scene stepped with Bullet directly.
//
// Scene: a static ground, 100 static trigger boxes standing in the fall zone, and 500 dynamic
// bodies (boxes and spheres alternating, 10 x 10 x 5 grid) dropped onto them. One run is the
// whole fall: 250 fixed steps of 0.02 s (falling, piling up, settling, most bodies asleep at
// the end). The engine side runs full frames (one physics step each) with a script on every
// trigger counting its trigger calls; the raw side steps an identically set-up Bullet world,
// copies the awake bodies' poses out and counts trigger contacts from the manifolds.
// The last line printed is "ratio: X" (median engine time / median raw time).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/CollisionSetup.h"
#include "engine/physics/internal/ConvexBoxAlgorithm.h"

namespace {

constexpr int kBodies = 500;
constexpr int kTriggers = 100;
constexpr int kSteps = 250;
constexpr float kDt = 0.02f;

struct Placement {
    btVector3 position;
    bool sphere;
};

std::vector<Placement> BodyPlacements() {
    std::vector<Placement> out;
    for (int i = 0; i < kBodies; ++i) {
        int x = i % 10, z = (i / 10) % 10, y = i / 100;
        // A small fixed stagger per layer so that the pile does not stack in perfect columns.
        float jitter = 0.15f * static_cast<float>((i * 7) % 5 - 2);
        out.push_back({btVector3(-5.4f + x * 1.2f + jitter, 3.0f + y * 1.3f, -5.4f + z * 1.2f - jitter), i % 2 == 1});
    }
    return out;
}

btVector3 TriggerPosition(int i) { return btVector3(-5.4f + (i % 10) * 1.2f, 0.6f, -5.4f + (i / 10) * 1.2f); }

const btVector3 kBoxHalf(0.4f, 0.4f, 0.4f);
const float kSphereRadius = 0.4f;
const btVector3 kTriggerHalf(0.5f, 0.5f, 0.5f);
const btVector3 kGroundHalf(30, 0.5f, 30);

// ---- engine side ----

class TriggerCounter : public engine::Script {
public:
    int calls = 0;
    void OnTriggerEnter(engine::Collider*) override { ++calls; }
    void OnTriggerStay(engine::Collider*) override { ++calls; }
};

struct EngineScene {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::vector<TriggerCounter*> counters;

    EngineScene() {
        engine::Scene& scene = engine->GetScene();
        engine::Node* ground = scene.CreateNode("ground");
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
        for (int i = 0; i < kTriggers; ++i) {
            engine::Node* node = scene.CreateNode("trigger");
            btVector3 p = TriggerPosition(i);
            node->SetPosition({p.x(), p.y(), p.z()});
            auto* box = node->AddComponent<engine::BoxCollider>();
            box->SetSize(engine::Vec3{1.0f});
            box->SetTrigger(true);
            counters.push_back(node->AddComponent<TriggerCounter>());
        }
        for (const Placement& placement : BodyPlacements()) {
            engine::Node* node = scene.CreateNode("body");
            node->SetPosition({placement.position.x(), placement.position.y(), placement.position.z()});
            if (placement.sphere)
                node->AddComponent<engine::SphereCollider>()->SetRadius(kSphereRadius);
            else
                node->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3{0.8f});
            auto* body = node->AddComponent<engine::Rigidbody>();
            body->SetAngularDrag(0.0f);
        }
        engine->Step(0.0f);  // scripts start; no physics step yet
    }
    int TriggerCalls() const {
        int total = 0;
        for (auto* counter : counters) total += counter->calls;
        return total;
    }
};

// ---- raw side ----

struct RawScene {
    std::vector<std::unique_ptr<engine::ConvexBoxAlgorithm::CreateFunc>> convexBox;  // outlives the world
    btDefaultCollisionConfiguration configuration{engine::collision_setup::ConstructionInfo()};  // as the engine's
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape boxShape{kBoxHalf};
    btSphereShape sphereShape{kSphereRadius};
    btBoxShape triggerShape{kTriggerHalf};
    btBoxShape groundShape{kGroundHalf};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<btTransform> poses;
    int triggerContacts = 0;

    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = 6;  // as the engine sets it
        engine::ConvexBoxAlgorithm::Register(dispatcher, configuration, convexBox);  // as the engine does
        for (const Placement& placement : BodyPlacements()) {
            btCollisionShape* shape = placement.sphere ? static_cast<btCollisionShape*>(&sphereShape) : &boxShape;
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), placement.position));
            body->setSleepingThresholds(0.1f, 0.1f);
            body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);  // as the engine sets it
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        AddStatic(&groundShape, btVector3(0, -0.5f, 0), false);
        for (int i = 0; i < kTriggers; ++i) AddStatic(&triggerShape, TriggerPosition(i), true);
        poses.resize(bodies.size());
    }
    ~RawScene() {
        for (auto& object : statics) world.removeCollisionObject(object.get());
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }
    // The engine lets a body sleep after half a second at rest, not Bullet's two: the same here.
    void HastenResting() {
        float extra = kDt * (gDeactivationTime / 0.5f - 1.0f);
        for (auto& body : bodies) {
            int state = body->getActivationState();
            if ((state == ACTIVE_TAG || state == WANTS_DEACTIVATION) && body->getDeactivationTime() > 0.0f)
                body->setDeactivationTime(body->getDeactivationTime() + extra);
        }
    }
    void AddStatic(btCollisionShape* shape, const btVector3& position, bool trigger) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        object->forceActivationState(ISLAND_SLEEPING);
        statics.push_back(std::move(object));
    }
    void Step() {
        world.stepSimulation(kDt, 0, kDt);
        HastenResting();
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->isActive()) poses[i] = bodies[i]->getWorldTransform();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            if (manifold->getNumContacts() == 0) continue;
            if (!manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse())
                ++triggerContacts;
        }
    }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void EngineFrames(benchmark::State& state) {
    engine::Log::SetEcho(false);
    int calls = 0;
    size_t pairs = 0;
    for (auto _ : state) {
        EngineScene scene;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) scene.engine->Step(kDt);
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
        calls = scene.TriggerCalls();
        pairs = scene.engine->GetSystem<engine::PhysicsWorld>().TouchingPairCount();
    }
    state.counters["frames"] = kSteps;
    state.counters["triggerCalls"] = calls;
    state.counters["pairsAtEnd"] = static_cast<double>(pairs);
}
BENCHMARK(EngineFrames)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

void RawBulletSteps(benchmark::State& state) {
    int contacts = 0;
    int manifolds = 0;
    for (auto _ : state) {
        RawScene scene;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) scene.Step();
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
        contacts = scene.triggerContacts;
        manifolds = scene.dispatcher.getNumManifolds();
    }
    state.counters["frames"] = kSteps;
    state.counters["triggerContacts"] = contacts;
    state.counters["manifoldsAtEnd"] = manifolds;
}
BENCHMARK(RawBulletSteps)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per run of every repetition so that the ratio of the medians can be
// printed last (a median shrugs off the repetitions a busy machine slowed down).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                               static_cast<double>(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
    double MedianSeconds(const std::string& name) const {
        auto it = seconds_.find(name);
        if (it == seconds_.end() || it->second.empty()) return 0.0;
        std::vector<double> sorted = it->second;
        std::sort(sorted.begin(), sorted.end());
        size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : 0.5 * (sorted[middle - 1] + sorted[middle]);
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    // Both sides run in several interleaved rounds unless told otherwise, so that a busy machine
    // weighs on them alike.
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]).rfind(flag, 0) == 0) return true;
        return false;
    };
    std::string repetitions = "--benchmark_repetitions=7";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions")) args.push_back(repetitions.data());
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    argc = count;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double engineTime = reporter.MedianSeconds("EngineFrames");
    double rawTime = reporter.MedianSeconds("RawBulletSteps");
    std::printf("engine frame: %.3f ms, raw Bullet step: %.3f ms\n", 1000 * engineTime / kSteps, 1000 * rawTime / kSteps);
    if (engineTime > 0 && rawTime > 0)
        std::printf("ratio: %.3f\n", engineTime / rawTime);
    else
        std::printf("ratio: n/a\n");
    return 0;
}
