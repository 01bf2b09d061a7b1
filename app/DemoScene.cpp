/*
 * Fills the engine's scene with a staged action shot: a world of meshes, particles and lines, and
 * a canvas of pictures and text. Build runs BuildWorld and then BuildUi, which lean on small
 * helpers that create a node, attach its components and return a pointer for further setup. Two
 * scripts, one on the world node and one on the canvas root, animate chosen parts through Refs
 * that the builders fill in. Their poses depend on game time and node positions, not on earlier
 * frames.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <memory>
#include <vector>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace kuji::app {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;

// Takes 0xRRGGBB; alpha is separate and a top byte is ignored. 0xf2a230 splits into 242, 162 and
// 48, which become about 0.95, 0.64 and 0.19.
Color Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

// UI helpers: a node under `parent` placed by anchors, pivot, position and size (reference units).
Node* UiNode(engine::Scene& scene, Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
             Vec2 pivot = {0.5f, 0.5f}) {
    Node* node = scene.CreateNode(name, parent);
    auto* rect = node->AddComponent<engine::UiRect>();
    // Both anchors sit on one point, so the rect does not stretch with its parent and sizeDelta is
    // its full size.
    rect->anchorMin = rect->anchorMax = anchor;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return node;
}

// Returns the component so that callers can add a fill method or keep a Ref to it.
engine::Image* AddImage(Node* node, const std::string& sprite, Color color = Color::white) {
    auto* image = node->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    return image;
}

// Defaults suit a centred plain label; the returned component lets BuildUi hand the counter to the
// motion script.
engine::Text* AddText(Node* node, const std::string& text, int size, Color color = Color::white, bool bold = false,
                      engine::UiAlignment alignment = engine::UiAlignment::MiddleCenter) {
    auto* label = node->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->bold = bold;
    label->alignment = alignment;
    return label;
}

// Moves the fills and spins the pictures so a still frame shows them part-way.
class DemoUiMotion : public engine::Script {
public:
    // BuildUi fills these in. Update checks each one by itself, so an empty Ref stops only its own
    // motion.
    engine::Ref<engine::Image> gauge;
    engine::Ref<engine::Image> bar;
    engine::Ref<Node> coin;
    engine::Ref<engine::Text> counter;

    void Update() override {
        float t = static_cast<float>(engine::Time::GameTime());
        // Swings between 0.05 and 0.95, so the gauge is never quite empty or full. The phase makes
        // it start at about 0.92.
        if (engine::Image* g = gauge.Get()) g->SetFillAmount(0.5f + 0.45f * std::sin(t * 0.8f + 1.2f));
        // Swings between 0.15 and 0.95 and starts at about 0.67; the different speed keeps it out
        // of step with the gauge.
        if (engine::Image* b = bar.Get()) b->SetFillAmount(0.55f + 0.4f * std::sin(t * 0.6f + 0.3f));
        // Scaling x by a cosine narrows the picture to nothing and mirrors it, which reads as a
        // coin turning, once in about 3.1 seconds.
        if (Node* c = coin.Get()) c->SetLocalScale({std::cos(t * 2.0f), 1.0f, 1.0f});
        // Adds ten a second, and the cast drops the fraction: at 2.57 seconds the text is 1275.
        if (engine::Text* text = counter.Get()) text->text = std::to_string(1250 + static_cast<int>(t * 10.0f));
    }
};

// 3D helpers: a mesh on a new node, with a material of its own.
std::shared_ptr<engine::Material> MakeMaterial(Color color, const char* shader = "Standard") {
    // A new material on each call, so a later colour change reaches only the meshes that were
    // given this same pointer.
    auto material = std::make_shared<engine::Material>(shader);
    material->SetMainColor(color);
    return material;
}

// Position and angles are relative to the parent. The size goes to the renderer and the node's own
// scale is left alone.
Node* Mesh(engine::Scene& scene, Node* parent, const char* name, engine::MeshKind kind, Vec3 size, Vec3 position,
           std::shared_ptr<engine::Material> material, Vec3 euler = Vec3{0.0f}) {
    Node* node = scene.CreateNode(name, parent);
    node->SetLocalPosition(position);
    node->SetLocalEulerAngles(euler);
    auto* renderer = node->AddComponent<engine::MeshRenderer>();
    renderer->SetPrimitive(kind);
    renderer->SetSize(size);
    renderer->SetSharedMaterial(std::move(material));
    return node;
}

// A small ninja-like figure: body, head, mask band, arms, legs, feet at the node's origin.
Node* Figure(engine::Scene& scene, const char* name, const char* tag, Vec3 position, float yaw, Color body, Color band,
             float height = 1.0f) {
    // Created without a parent, so position and yaw are in world space. The parts below are placed
    // relative to this root.
    Node* root = scene.CreateNode(name);
    root->SetTag(tag);
    root->SetPosition(position);
    root->SetEulerAngles({0, yaw, 0});
    // Despite its name, height is a scale factor: the head's centre is 1.85 above the feet at 1,
    // and about 3.15 at the boss's 1.7.
    root->SetLocalScale(Vec3{height});
    auto skin = MakeMaterial(Hex(0xf0c8a0));
    auto cloth = MakeMaterial(body);
    // Moves 45% of the way to black, so the legs keep 55% of each body channel and stand out from
    // the cloth.
    auto dark = MakeMaterial(Color::Lerp(body, Color::black, 0.45f));
    Mesh(scene, root, "Legs", engine::MeshKind::Capsule, {0.55f, 0.9f, 0.4f}, {0, 0.45f, 0}, dark);
    Mesh(scene, root, "Body", engine::MeshKind::Capsule, {0.7f, 1.0f, 0.5f}, {0, 1.15f, 0}, cloth);
    Mesh(scene, root, "Head", engine::MeshKind::Sphere, {0.55f, 0.55f, 0.55f}, {0, 1.85f, 0}, cloth);
    // The face sits forward on local z, so +z is the figure's front: with yaw 0 the camera sees
    // its back, with 180 its face.
    Mesh(scene, root, "Face", engine::MeshKind::Box, {0.36f, 0.12f, 0.1f}, {0, 1.87f, 0.24f}, skin);
    Mesh(scene, root, "Band", engine::MeshKind::Cylinder, {0.58f, 0.08f, 0.58f}, {0, 1.98f, 0}, MakeMaterial(band));
    Mesh(scene, root, "ArmL", engine::MeshKind::Capsule, {0.2f, 0.75f, 0.2f}, {-0.45f, 1.2f, 0.05f}, cloth, {0, 0, 20});
    // The -60 about x swings the lower end forward, towards the place where BuildWorld puts the
    // ninja's Hand node.
    Mesh(scene, root, "ArmR", engine::MeshKind::Capsule, {0.2f, 0.75f, 0.2f}, {0.45f, 1.25f, 0.15f}, cloth, {-60, 0, -15});
    return root;
}

// Parts are placed in the tree's own space, so scaling the root keeps them stacked. The trunk's
// centre is at 0.8, half its height of 1.6, which puts its foot at the origin.
Node* Tree(engine::Scene& scene, Node* parent, Vec3 position, float scale) {
    Node* tree = scene.CreateNode("Tree", parent);
    tree->SetLocalPosition(position);
    tree->SetLocalScale(Vec3{scale});
    Mesh(scene, tree, "Trunk", engine::MeshKind::Cylinder, {0.35f, 1.6f, 0.35f}, {0, 0.8f, 0}, MakeMaterial(Hex(0x7a5230)));
    Mesh(scene, tree, "Leaves", engine::MeshKind::Cone, {2.2f, 2.6f, 2.2f}, {0, 2.6f, 0}, MakeMaterial(Hex(0x3f8f4a)));
    Mesh(scene, tree, "Top", engine::MeshKind::Cone, {1.6f, 2.0f, 1.6f}, {0, 3.7f, 0}, MakeMaterial(Hex(0x4fa35a)));
    return tree;
}

// Sets up only the node, system and renderer; the caller sets emission, shape and colours on the
// returned system. The tint goes into the material, apart from the system's startColor.
engine::ParticleSystem* Particles(engine::Scene& scene, Node* parent, const char* name, Vec3 position, const char* shader,
                                  Color tint) {
    Node* node = scene.CreateNode(name, parent);
    node->SetLocalPosition(position);
    auto* system = node->AddComponent<engine::ParticleSystem>();
    auto* renderer = node->AddComponent<engine::ParticleSystemRenderer>();
    renderer->SetSharedMaterial(MakeMaterial(tint, shader));
    return system;
}

// Turns the enemies, sways the laser and lets particles run, so the still frame is mid-action.
class DemoWorldMotion : public engine::Script {
public:
    // BuildWorld fills these in. The spinner works alone, but the beam needs laser, hand and
    // target together.
    engine::Ref<Node> spinner;
    engine::Ref<engine::LineRenderer> laser;
    engine::Ref<Node> hand;
    engine::Ref<Node> target;

    void Update() override {
        float t = static_cast<float>(engine::Time::GameTime());
        // A quarter turn each second, so a full turn takes four. The angles are local, so it turns
        // about the boss's own up axis.
        if (Node* s = spinner.Get()) s->SetLocalEulerAngles({0, t * 90.0f, 0});
        engine::LineRenderer* line = laser.Get();
        Node* from = hand.Get();
        Node* to = target.Get();
        if (line && from && to) {
            // A figure's origin is at its feet, so the end is raised by 1.1 to meet the body,
            // centred at 1.15.
            Vec3 a = from->Position(), b = to->Position() + Vec3{0, 1.1f, 0};
            std::vector<Vec3> points;
            // Twelve segments need thirteen points; the <= includes k = 1, so the beam reaches the
            // target.
            for (int i = 0; i <= 12; ++i) {
                float k = i / 12.0f;
                Vec3 p = glm::mix(a, b, k);
                // The first sine is an arch: 0.6 at the middle, nothing at the ends. The second is
                // a quick ripple of at most 0.06 that runs along the beam and also stirs its ends.
                p.y += std::sin(k * 3.14159f) * 0.6f + std::sin(t * 12.0f + k * 9.0f) * 0.06f;
                points.push_back(p);
            }
            // Replaces the whole list each frame. BuildWorld gives the laser no points itself, so
            // they come from here.
            line->SetPositions(std::move(points));
        }
    }
};

// Lays the world out with the ground at y = 0 and the path running along +z, away from the camera.
void BuildWorld(engine::Scene& scene) {
    Node* cameraNode = scene.CreateNode("Main Camera");
    cameraNode->SetTag("MainCamera");
    cameraNode->SetPosition({0.0f, 4.6f, -8.0f});
    // The camera stands 8 behind the ninja and looks at a point 2 lower and 16 further on, about 7
    // degrees downwards.
    cameraNode->LookAt({0.0f, 2.6f, 8.0f});
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->fieldOfView = 55.0f;
    camera->farClipPlane = 200.0f;
    camera->backgroundColor = Hex(0x6fa8dc);

    Node* sun = scene.CreateNode("Sun");
    // Only the angles are set: the pitch of 50 tips the sun's forward axis towards the ground.
    sun->SetEulerAngles({50.0f, -35.0f, 0.0f});
    auto* light = sun->AddComponent<engine::Light>();
    light->color = Hex(0xfff1dc);
    light->intensity = 0.85f;

    Node* world = scene.CreateNode("World");
    Mesh(scene, world, "Ground", engine::MeshKind::Plane, {80, 1, 200}, {0, 0, 60}, MakeMaterial(Hex(0x8cc06a)));
    // A box 0.1 thick centred at 0.04 has its top at 0.09, clear of the ground plane so the two
    // don't flicker. The enemies' y of 0.09 puts their feet on it.
    Mesh(scene, world, "Path", engine::MeshKind::Box, {3.2f, 0.1f, 120}, {0, 0.04f, 55}, MakeMaterial(Hex(0xd9c49a)));
    for (int i = 0; i < 12; ++i) {
        // Stones lie at z = 4, 13 and so on up to 103, inside the path, which ends at 115.
        float z = 4.0f + i * 9.0f;
        Mesh(scene, world, "Stone", engine::MeshKind::Cylinder, {2.6f, 0.3f, 2.6f}, {0, 0.15f, z}, MakeMaterial(Hex(0xb9b2a6)));
    }
    for (int i = 0; i < 16; ++i) {
        // Even trees go left and odd ones right, while the remainders vary distance and size
        // without random numbers, so each run looks alike. For i = 5: x is 8.2, z is 35.5 and the
        // scale 1.05.
        float side = i % 2 == 0 ? -1.0f : 1.0f;
        float z = -2.0f + i * 7.5f;
        Tree(scene, world, {side * (5.0f + (i % 3) * 1.6f), 0, z}, 0.9f + (i % 4) * 0.15f);
    }
    Mesh(scene, world, "Rock", engine::MeshKind::Sphere, {1.6f, 1.0f, 1.4f}, {-3.2f, 0.35f, 3.0f}, MakeMaterial(Hex(0x9a9a9a)));
    Mesh(scene, world, "Rock", engine::MeshKind::Sphere, {1.0f, 0.7f, 1.0f}, {3.4f, 0.25f, 7.5f}, MakeMaterial(Hex(0x8a8f99)));
    Node* crate = Mesh(scene, world, "Crate", engine::MeshKind::Box, {1.1f, 1.1f, 1.1f}, {2.4f, 0.55f, 4.5f},
                       MakeMaterial(Hex(0xc08a50)), {0, 25, 0});
    crate->SetTag("Enemy");  // crates cast blobs too
    Mesh(scene, world, "Glass", engine::MeshKind::Box, {1.4f, 1.6f, 0.15f}, {-2.2f, 0.8f, 6.5f},
         MakeMaterial(Hex(0x9fd8ff, 0.45f)), {0, -20, 0});

    Node* ninja = Figure(scene, "Ninja", "Player", {0, 0.3f, 0}, 0, Hex(0x2d3550), Hex(0xe8384f));
    Node* hand = scene.CreateNode("Hand", ninja);
    // Being a child of the ninja, it follows any move or turn. With the ninja at y = 0.3 the beam
    // starts at (0.5, 1.75, 0.55) in the world.
    hand->SetLocalPosition({0.5f, 1.45f, 0.55f});
    // This enemy's node is kept because the beam ends on it and the hit particles hang from it.
    Node* target = Figure(scene, "Enemy", "Enemy", {1.2f, 0.09f, 9.0f}, 200, Hex(0x9a3a3a), Hex(0x202020));
    Figure(scene, "Enemy", "Enemy", {-1.3f, 0.09f, 11.5f}, 160, Hex(0x6a4a8a), Hex(0x202020));
    Node* boss = Figure(scene, "Boss", "Enemy", {0.5f, 0.09f, 17.0f}, 180, Hex(0x3a6a3a), Hex(0xf2c230), 1.7f);
    // A child of the boss, so its offset is scaled too: 3.0 times 1.7 puts it 5.1 above the boss's
    // feet, over the head.
    Node* spinner = Mesh(scene, boss, "Shuriken", engine::MeshKind::Box, {0.9f, 0.05f, 0.9f}, {0, 3.0f, 0},
                         MakeMaterial(Hex(0xd0d8e8)));

    // Fire on a brazier, sparks at the crate, a burst on the target.
    Mesh(scene, world, "Brazier", engine::MeshKind::Cylinder, {0.7f, 0.9f, 0.7f}, {-2.4f, 0.45f, 6.0f},
         MakeMaterial(Hex(0x505058)));
    engine::ParticleSystem* fire = Particles(scene, world, "Fire", {-2.4f, 1.0f, 6.0f}, "Particles/Additive", Hex(0xffffff));
    // Turning by -90 about x points the node's forward axis up, so the narrow cone of flames
    // rises.
    fire->GetNode()->SetEulerAngles({-90, 0, 0});
    fire->startLifetime = {0.5f, 0.9f};
    fire->startSpeed = {1.2f, 2.2f};
    fire->startSize = {0.35f, 0.6f};
    fire->shapeRadius = 0.2f;
    fire->shapeAngle = 12.0f;
    // With lifetimes averaging 0.7 seconds, about 42 flames are alive at a time.
    fire->rateOverTime = 60.0f;
    fire->startColor = Hex(0xffc040);
    fire->colorOverLifetimeEnabled = true;
    // Goes from white through orange to dark red with alpha 0, so flames fade out and don't vanish
    // abruptly.
    fire->colorOverLifetime = {{{0.0f, Hex(0xffffff, 1.0f)}, {0.5f, Hex(0xff6020, 0.8f)}, {1.0f, Hex(0x802010, 0.0f)}}};

    // Its height of 1.1 is the one DemoWorldMotion adds to the target's position, so the sparks
    // come from where the beam lands. Change both together.
    engine::ParticleSystem* burst = Particles(scene, target, "Hit", {0, 1.1f, 0}, "Particles/Alpha Blended", Hex(0xffffff));
    burst->shape = engine::ParticleShape::Sphere;
    burst->shapeRadius = 0.3f;
    burst->startLifetime = {0.6f, 1.2f};
    burst->startSpeed = {1.0f, 3.0f};
    burst->startSize = {0.15f, 0.35f};
    // Emitted at a steady rate: lifetimes average 0.9 seconds, so about 36 are alive at once.
    burst->rateOverTime = 40.0f;
    burst->gravityModifier = 0.3f;
    burst->startColor = Hex(0x7fe0ff);
    burst->colorOverLifetimeEnabled = true;
    burst->colorOverLifetime = engine::Gradient::Between(Hex(0xffffff, 1.0f), Hex(0x3b9be8, 0.0f));

    // The laser from the ninja's hand to the first enemy.
    Node* laserNode = scene.CreateNode("Laser", world);
    auto* laser = laserNode->AddComponent<engine::LineRenderer>();
    // The points run from hand to target, so the beam is wide at the hand and thin at the enemy.
    laser->startWidth = 0.22f;
    laser->endWidth = 0.1f;
    laser->startColor = Hex(0x7fe8ff, 0.95f);
    laser->endColor = Hex(0x1f6fff, 0.8f);
    laser->SetSharedMaterial(MakeMaterial(Color::white, "Particles/Alpha Blended"));
    // An aim line on the ground.
    Node* aimNode = scene.CreateNode("Aim", world);
    auto* aim = aimNode->AddComponent<engine::LineRenderer>();
    // These points are fixed and don't follow the enemy. At 0.35 they clear the stones, whose tops
    // are at 0.3.
    aim->SetPositions({{0, 0.35f, 0.8f}, {0.4f, 0.35f, 4.0f}, {1.0f, 0.35f, 8.0f}});
    aim->startWidth = aim->endWidth = 0.08f;
    aim->startColor = Hex(0xffffff, 0.8f);
    aim->endColor = Hex(0xffffff, 0.0f);
    aim->SetSharedMaterial(MakeMaterial(Color::white, "Unlit/Transparent"));

    // Comes last because the Refs need the nodes and the line made above.
    auto* motion = world->AddComponent<DemoWorldMotion>();
    motion->spinner = engine::Ref<Node>(spinner);
    motion->laser = engine::Ref<engine::LineRenderer>(laser);
    motion->hand = engine::Ref<Node>(hand);
    motion->target = engine::Ref<Node>(target);
}

// Positions are offsets from the anchor with y upwards, so a negative y under a top anchor moves
// down into the screen.
void BuildUi(engine::Scene& scene) {
    using engine::UiAlignment;
    Node* root = scene.CreateNode("DemoCanvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortOrder = 0;
    // Covers the whole canvas, so the anchors of its children refer to the screen's edges and
    // corners.
    root->AddComponent<engine::UiRect>()->StretchToParent();
    auto* motion = root->AddComponent<DemoUiMotion>();

    // Top bar: coins and the level.
    Node* bar = UiNode(scene, root, "TopBar", {0.5f, 1.0f}, {0, -40}, {1160, 150}, {0.5f, 1.0f});
    AddImage(bar, "Pictures/Panel", Hex(0x1c2233, 0.8f));
    Node* coin = UiNode(scene, bar, "Coin", {0.0f, 0.5f}, {95, 0}, {110, 110});
    AddImage(coin, "Pictures/Coin");
    // The pivot on the left edge keeps the number's start in place as it grows. The coin ends at
    // 150, which leaves 20 before the text.
    Node* coins = UiNode(scene, bar, "tCoin", {0.0f, 0.5f}, {170, 0}, {400, 120}, {0.0f, 0.5f});
    // The same value the script counts from, so the first Update brings no jump.
    motion->counter = AddText(coins, "1250", 76, Hex(0xffe27a), true, UiAlignment::MiddleLeft);
    Node* level = UiNode(scene, bar, "tLevel", {1.0f, 0.5f}, {-50, 0}, {520, 120}, {1.0f, 0.5f});
    AddText(level, "Level 3", 72, Color::white, true, UiAlignment::MiddleRight);
    motion->coin = engine::Ref<Node>(coin);

    // The ki gauge: a radial fill over its frame.
    Node* gaugeFrame = UiNode(scene, root, "Gauge", {1.0f, 1.0f}, {-130, -330}, {190, 190});
    AddImage(gaugeFrame, "Pictures/Gauge");
    // 150 inside a frame of 190 leaves a rim of 20 all round.
    Node* gaugeFill = UiNode(scene, gaugeFrame, "Fill", {0.5f, 0.5f}, {0, 0}, {150, 150});
    engine::Image* fill = AddImage(gaugeFill, "Pictures/Circle", Hex(0xf2a230, 0.9f));
    fill->fillMethod = engine::FillMethod::Radial360;
    fill->fillOrigin = 2;
    motion->gauge = engine::Ref<engine::Image>(fill);

    // A horizontal progress bar.
    Node* track = UiNode(scene, root, "Progress", {0.5f, 1.0f}, {-110, -290}, {820, 56});
    AddImage(track, "", Hex(0x1c2233, 0.7f));
    // Starts 6 in from the left and is 808 wide in a track of 820, so 6 remain on the right too,
    // and 8 above and below.
    Node* progress = UiNode(scene, track, "Fill", {0.0f, 0.5f}, {6, 0}, {808, 40}, {0.0f, 0.5f});
    engine::Image* barFill = AddImage(progress, "", Hex(0x55c46a));
    barFill->fillMethod = engine::FillMethod::Horizontal;
    motion->bar = engine::Ref<engine::Image>(barFill);
    Node* stage = UiNode(scene, track, "tStage", {0.5f, 0.5f}, {0, 0}, {800, 56});
    AddText(stage, "Stage 2 / 3", 40, Color::white, true);

    // The lower panel: skill levels, bonus icons, a CJK line and buttons.
    Node* panel = UiNode(scene, root, "Panel", {0.5f, 1.0f}, {0, -400}, {1120, 860}, {0.5f, 1.0f});
    AddImage(panel, "Pictures/Panel", Hex(0xfff8ec, 0.94f));
    Node* title = UiNode(scene, panel, "tTitle", {0.5f, 1.0f}, {0, -80}, {1000, 100});
    AddText(title, "Upgrade your powers", 64, Hex(0x2d3550), true);
    const char* skills[] = {"FireBall", "Laser", "Shurikens", "Tornado", "Katana"};
    for (int i = 0; i < 5; ++i) {
        // Centred on the middle icon: x runs from -400 to 400 in steps of 200, with gaps of 30.
        Node* skill = UiNode(scene, panel, "iSkill", {0.5f, 1.0f}, {(i - 2) * 200.0f, -250}, {170, 170});
        // The last part of the path runs 0, 1, 2, 0, 1, so the pictures differ in level: Tornado,
        // at i = 3, uses "Pictures/Skills/Tornado/0".
        AddImage(skill, std::string("Pictures/Skills/") + skills[i] + "/" + std::to_string(i % 3));
    }
    const char* bonuses[] = {"Meteor", "IceBall", "Dog", "Bear", "Gift", "Chains"};
    for (int i = 0; i < 6; ++i) {
        // An even count has no middle icon, so 2.5 centres the row: x runs from -412.5 to 412.5,
        // with gaps of 25.
        Node* bonus = UiNode(scene, panel, "iBonus", {0.5f, 1.0f}, {(i - 2.5f) * 165.0f, -450}, {140, 140});
        AddImage(bonus, std::string("Pictures/Bonus/") + bonuses[i]);
    }
    Node* cjk = UiNode(scene, panel, "tCjk", {0.5f, 1.0f}, {0, -590}, {1000, 90});
    // Chinese and Latin share one string, so a single line has to draw both.
    AddText(cjk, "不谢谢 · No thanks", 56, Hex(0x5a4a3a));
    Node* play = UiNode(scene, panel, "bPlay", {0.5f, 0.0f}, {-240, 110}, {440, 150});
    AddImage(play, "Pictures/Button", Hex(0x55c46a));
    play->AddComponent<engine::Button>();
    Node* playText = UiNode(scene, play, "tPlay", {0.5f, 0.5f}, {0, 6}, {440, 150});
    AddText(playText, "PLAY", 72, Color::white, true);
    Node* ad = UiNode(scene, panel, "bSkip", {0.5f, 0.0f}, {240, 110}, {440, 150});
    AddImage(ad, "Pictures/Button", Hex(0xf2a230));
    ad->AddComponent<engine::Button>();
    Node* adIcon = UiNode(scene, ad, "iAd", {0.0f, 0.5f}, {80, 6}, {90, 90});
    AddImage(adIcon, "Pictures/Ad");
    Node* adText = UiNode(scene, ad, "tSkip", {0.5f, 0.5f}, {40, 6}, {300, 150});
    AddText(adText, "SKIP", 64, Color::white, true);

    // The sign buttons along the bottom.
    const char* letters[] = {"A", "B", "C", "D"};
    const char* keys[] = {"q", "w", "e", "r"};
    for (int i = 0; i < 4; ++i) {
        // Centres four signs at -405, -135, 135 and 405, with gaps of 40.
        Node* sign = UiNode(scene, root, "ActionHands", {0.5f, 0.0f}, {(i - 1.5f) * 270.0f, 260}, {230, 230});
        // The second sign is grey, so the picture shows a dimmed one beside the normal ones.
        engine::Image* image = AddImage(sign, std::string("Pictures/Signs/") + letters[i], i == 1 ? Color::gray : Color::white);
        sign->AddComponent<engine::Button>()->targetGraphic = engine::Ref<engine::UiGraphic>(image);
        Node* key = UiNode(scene, sign, "tKey", {1.0f, 0.0f}, {-20, 20}, {70, 70});
        // Paired with the letters by index, so both arrays need four entries. These are labels
        // only; nothing here binds the keys.
        AddText(key, keys[i], 40, Color::white.WithAlpha(0.8f), true);
    }
}

}  // namespace

// Adds to whatever the scene already holds and clears nothing, so a second call builds a second
// set.
void DemoScene::Build(engine::Engine& engine) {
    engine::Scene& scene = engine.GetScene();
    BuildWorld(scene);
    BuildUi(scene);
}

}  // namespace kuji::app
