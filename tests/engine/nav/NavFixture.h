#pragma once
// A headless engine with small maps (floors and walls as box colliders) and agents on them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/core/Layers.h"

namespace test {

using engine::Node;
using engine::Vec3;

inline constexpr float kDt = 1.0f / 60.0f;

inline int Layer(const char* name) { return engine::Layers::NameToLayer(name); }

class NavFixture : public ::testing::Test {
protected:
    NavFixture() {
        engine::Log::SetEcho(false);
        engine::Layers::LoadText(R"({"layers": ["Default", "Ground", "Walls"]})", "test layers");
    }

public:  // map makers, for tables and helpers outside the fixture too

    // A map template whose surface takes "Ground" as floor and "Walls" as obstacles.
    static std::unique_ptr<Node> NewMap(const std::string& name = "Map") {
        auto map = Node::CreateDetached(name);
        auto* surface = map->AddComponent<engine::NavMeshSurface>();
        surface->walkableLayer = "Ground";
        surface->obstacleLayers = {"Walls"};
        return map;
    }

    // A box collider child: `center` and `size` in world units (the map sits at the origin).
    static Node* AddBox(Node& parent, const std::string& name, const Vec3& center, const Vec3& size,
                        const char* layer = "Ground") {
        auto box = Node::CreateDetached(name);
        box->SetLayer(Layer(layer));
        box->SetLocalPosition(center);
        box->AddComponent<engine::BoxCollider>()->SetSize(size);
        return parent.AdoptChild(std::move(box));
    }

    // A floor whose top is at y = 0, from `min` to `max` in x and z.
    static Node* AddFloor(Node& parent, float minX, float maxX, float minZ, float maxZ, const std::string& name = "Floor") {
        return AddBox(parent, name, {(minX + maxX) * 0.5f, -0.5f, (minZ + maxZ) * 0.5f}, {maxX - minX, 1.0f, maxZ - minZ});
    }

    // 30 x 30 floor with a wall across the middle: x from -0.5 to 0.5, z from -6 to 6, 2 high.
    static std::unique_ptr<Node> FloorWithWall() {
        auto map = NewMap("WallMap");
        AddFloor(*map, -15, 15, -15, 15);
        AddBox(*map, "Wall", {0, 1, 0}, {1, 2, 12}, "Walls");
        return map;
    }

    // The mainland (x -15..0) and, 3 units off its edge, an island (x 3..9).
    static std::unique_ptr<Node> FloorAndIsland() {
        auto map = NewMap("IslandMap");
        AddFloor(*map, -15, 0, -5, 5, "Mainland");
        AddFloor(*map, 3, 9, -3, 3, "Island");
        return map;
    }

    // Nine walls with gaps at alternate ends: the way from x = -14 to x = 14 snakes through them,
    // far longer than a quick search looks.
    static std::unique_ptr<Node> Serpentine() {
        auto map = NewMap("Serpentine");
        AddFloor(*map, -15, 15, -15, 15);
        for (int i = 0; i < 9; ++i)
            AddBox(*map, "Wall" + std::to_string(i), {-12.0f + 3.0f * i, 1, i % 2 ? 2.5f : -2.5f}, {1, 2, 25}, "Walls");
        return map;
    }

protected:
    Node* Put(const Node& map) { return scene.Instantiate(map); }

    engine::NavMeshAgent* AddAgent(const Vec3& position, const std::string& name = "Agent") {
        Node* node = scene.CreateNode(name);
        node->SetPosition(position);
        return node->AddComponent<engine::NavMeshAgent>();
    }

    // `count` agents of radius 0.4 in rows of `perRow`, 0.6 apart along a row and `rowGap` between
    // rows, from (-8, 0, -3): packed closer than their size, as a wave of enemies is.
    std::vector<engine::NavMeshAgent*> PackedAgents(int count, int perRow, float rowGap) {
        std::vector<engine::NavMeshAgent*> agents;
        for (int i = 0; i < count; ++i) {
            engine::NavMeshAgent* agent = AddAgent({-8.0f + (i % perRow) * 0.6f, 0, -3.0f + (i / perRow) * rowGap});
            agent->radius = 0.4f;
            agents.push_back(agent);
        }
        return agents;
    }

    static float Flat(const Vec3& a, const Vec3& b) { return glm::distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }

    bool RunUntilStill(engine::NavMeshAgent* agent, float maxSeconds) {
        int stillFrames = 0;
        return engine.RunUntil(
            [&] {
                stillFrames = glm::length(agent->Velocity()) < 1e-3f ? stillFrames + 1 : 0;
                return agent->HasPath() && stillFrames > 10;
            },
            maxSeconds);
    }

    engine::NavigationSystem& Nav() { return engine.GetSystem<engine::NavigationSystem>(); }

    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
};

}  // namespace test
