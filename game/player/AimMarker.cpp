/*
 * Recomputes the aim every LateUpdate: ShouldShow decides whether anything is visible, PathEnd
 * finds where the path stops, and the ring, its core and the dots are placed from that one result.
 * The start point comes from the character's hands, while the floor height comes from its model.
 */
#include "game/player/AimMarker.h"

#include "engine/core/Layers.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics.h"
#include "game/flow/Game.h"
#include "game/framework/DataManager.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace kuji {

namespace {

constexpr const char* AIM_LAYER = "Enemy";
constexpr float GROUND_LIFT = 0.05f;     // the ring floats just over the floor
constexpr float CHARACTER_HEIGHT = 0.5f; // the ninja stands this far above the floor

}  // namespace

bool AimMarker::ShouldShow() const {
    Game* current = game();
    Player* rig = player();
    if (!current || !rig || !rig->GetCharacter() || current->state() != Game::States::Playing) return false;
    if (!dataManager() || dataManager()->GetLevel() > lastLevel) return false;
    return rig->IsControllable();
}

void AimMarker::SetShown(bool shown) {
    // Touches a node only when its state differs, since this runs every frame.
    if (engine::Node* ring = marker.Get(); ring && ring->ActiveSelf() != shown) ring->SetActive(shown);
    for (const engine::Ref<engine::Node>& dot : dots)
        if (engine::Node* node = dot.Get(); node && node->ActiveSelf() != shown) node->SetActive(shown);
}

engine::Vec3 AimMarker::PathEnd(const engine::Vec3& origin, const engine::Vec3& direction, float reach,
                                float groundY, bool& aimed) {
    aimed = false;
    if (auto hit = engine::Physics::Raycast(origin, direction, reach, engine::Layers::GetMask(AIM_LAYER))) {
        aimed = true;
        return hit->point;
    }
    float along = reach;
    // Only a clearly downward path is cut at the floor; level or rising ones would divide by
    // almost zero or give a point behind. From 1.5 above the floor with direction.y -0.5, the path
    // ends after 3.
    if (direction.y < -1e-3f) along = std::min(reach, (groundY - origin.y) / direction.y);
    // An origin already below the floor gives a negative distance, which is held at 0.
    return origin + direction * std::max(0.0f, along);
}

void AimMarker::LateUpdate() {
    if (!ShouldShow()) {
        SetShown(false);
        return;
    }
    // ShouldShow has just checked both the player and the character, so neither needs a test here.
    Character* character = player()->GetCharacter();
    engine::Node& model = *character->GetNode();
    engine::Node& hands = character->shootingPos.Get() ? *character->shootingPos.Get() : model;
    engine::Vec3 forward = model.Forward();
    engine::Vec3 origin = hands.Position() + forward * spawnAhead - engine::Vec3{0.0f, spawnDrop, 0.0f};
    // A model at height 0.5 puts the floor at 0 and the ring at 0.05.
    float groundY = model.Position().y - CHARACTER_HEIGHT;
    bool aimed = false;
    engine::Vec3 end = PathEnd(origin, forward, reach, groundY, aimed);

    SetShown(true);
    // Only X and Z come from the path's end: the ring lies on the floor even when the enemy was
    // hit higher up, while the dots lead to the hit point itself.
    if (engine::Node* ring = marker.Get()) ring->SetPosition({end.x, groundY + GROUND_LIFT, end.z});
    if (engine::Node* core = onTarget.Get(); core && core->ActiveSelf() != aimed) core->SetActive(aimed);
    // One more than the dots, so none lands on the start or the end: four dots sit at 1/5 to 4/5
    // of the way.
    const float count = static_cast<float>(dots.size() + 1);
    for (size_t i = 0; i < dots.size(); ++i)
        if (engine::Node* dot = dots[i].Get())
            dot->SetPosition(origin + (end - origin) * (static_cast<float>(i + 1) / count));
}

KUJI_REGISTER_COMPONENT(AimMarker) {
    type.Base<VDBehaviour>()
        .Field("marker", &AimMarker::marker)
        .Field("onTarget", &AimMarker::onTarget)
        .Field("dots", &AimMarker::dots)
        .Field("lastLevel", &AimMarker::lastLevel)
        .Field("reach", &AimMarker::reach)
        .Field("spawnAhead", &AimMarker::spawnAhead)
        .Field("spawnDrop", &AimMarker::spawnDrop);
}

}  // namespace kuji
