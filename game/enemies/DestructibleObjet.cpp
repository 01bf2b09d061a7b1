/*
 * Turns the first accepted contact with a player power into a shatter. Trigger and collision
 * callbacks both lead to Contact, which asks BreaksOn and then calls Break. Break hides the body,
 * frees the loose parts, throws a random share of the pieces and queues the node for removal. The
 * guard against a second break is in BreaksOn; Break itself does not look at `broken`.
 */
#include "game/enemies/DestructibleObjet.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/Hostage.h"
#include "game/enemies/LevelServices.h"
#include "game/enemies/TNT.h"
#include "game/menus/MenuGame.h"
#include "game/player/SkillInfos.h"
#include "game/services/SoundManager.h"

namespace kuji {

namespace {

using engine::Node;

constexpr const char* BREAK_EFFECT = "CrateBreak";

void SetAllActive(const std::vector<engine::Ref<Node>>& nodes, bool active) {
    for (const engine::Ref<Node>& entry : nodes)
        if (Node* item = entry.Get()) item->SetActive(active);
}

engine::Rigidbody& BodyOf(Node& item) {
    if (auto* body = item.GetComponent<engine::Rigidbody>()) return *body;
    return *item.AddComponent<engine::Rigidbody>();
}

}  // namespace

bool DestructibleObjet::IsHostage() const { return GetNode()->GetComponent<Hostage>() != nullptr; }

// The TNT is searched for on the toucher and its parents, but the tag and the SkillInfos only on
// the toucher's own node. A blast must therefore carry the tag on its collider's node to break a
// `tntOnly` prop.
bool DestructibleObjet::BreaksOn(engine::Collider& other) const {
    Node* toucher = other.GetNode();
    if (tntOnly && !toucher->GetComponentInParent<TNT>()) return false;
    if (!toucher->CompareTag(PLAYER_SKILL_TAG)) return false;
    if (broken) return false;
    if (!IsHostage()) return true;
    // Hostages are spared by the ultimate and by powers made not to hurt them.
    MenuGame* screen = level::InGameScreen();
    if (screen && screen->activeUltimate) return false;
    auto* skill = toucher->GetComponent<SkillInfos>();
    // A toucher without SkillInfos earns no exemption, so the hostage breaks.
    return !(skill && skill->notKillHostage);
}

void DestructibleObjet::Contact(engine::Collider* other) {
    if (!other || !BreaksOn(*other)) return;
    // Set before Break, so a further contact from another collider or the other callback is
    // refused by BreaksOn.
    broken = true;
    Break();
}

void DestructibleObjet::OnTriggerEnter(engine::Collider* other) { Contact(other); }

void DestructibleObjet::OnCollisionEnter(const engine::Collision& collision) { Contact(collision.collider); }

void DestructibleObjet::Break() {
    HideBody();
    DropLooseParts();
    ScatterPieces();
    // Broken for good: whatever the pieces' draw, the object leaves its place (a stage waits for
    // its props to go).
    engine::Destroy(GetNode(), PIECES_LIFE);
    if (auto* sounds = level::Sounds()) sounds->PlayEffect(BREAK_EFFECT, 1.0f, 1.0f, "", 0.03f);
}

void DestructibleObjet::HideBody() {
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
    for (const engine::Ref<engine::SkinnedMeshRenderer>& entry : skinMeshs)
        if (engine::SkinnedMeshRenderer* renderer = entry.Get()) renderer->SetEnabled(false);
    SetAllActive(objectsToHide, false);
    SetAllActive(objectsToActivate, true);
    if (auto* animator = GetComponent<engine::Animator>()) {
        animator->SetEnabled(false);
        if (Node* first = GetNode()->Child(0)) first->SetActive(true);
    }
}

void DestructibleObjet::DropLooseParts() {
    for (const engine::Ref<Node>& entry : objectsToFall) {
        Node* part = entry.Get();
        if (!part) continue;
        engine::Rigidbody& body = BodyOf(*part);
        // Under the trash node a part no longer goes with this object; one left as its child is
        // removed along with it.
        if (Node* trash = level::Trash()) part->SetParent(trash);
        body.SetUseGravity(true);
        body.SetKinematic(false);
    }
}

void DestructibleObjet::ScatterPieces() {
    Node* pieces = GetNode()->Child(0);
    if (!pieces) return;
    pieces->SetActive(true);
    // Walking by index relies on Destroy leaving the child list unchanged during the loop;
    // otherwise the next piece would be skipped.
    for (size_t i = 0; i < pieces->ChildCount(); ++i) {
        Node* piece = pieces->Child(i);
        // The draw is 0, 1 or 2, made separately for each piece, so about one in three stays: some
        // 4 out of 12, but possibly none.
        if (engine::Random::Range(0, PIECE_KEEP_DRAW) != 1)
            engine::Destroy(piece);
        else
            ThrowPiece(*piece);
    }
}

void DestructibleObjet::ThrowPiece(Node& piece) {
    auto* hull = piece.GetComponent<engine::MeshCollider>();
    if (!hull) hull = piece.AddComponent<engine::MeshCollider>();
    // Physics engines generally accept only convex meshes on moving bodies, so this comes before
    // the body is set free.
    hull->SetConvex(true);
    hull->SetTrigger(tntOnly);
    engine::Rigidbody& body = BodyOf(piece);
    body.SetUseGravity(true);
    body.SetKinematic(false);
    // Both horizontal pushes lie between -200 and 199. Even the strongest diagonal, about 283,
    // stays below the lift of 300, so a piece is pushed up more than aside.
    const float sideways = static_cast<float>(engine::Random::Range(PIECE_PUSH_MIN, PIECE_PUSH_MAX));
    const float ahead = static_cast<float>(engine::Random::Range(PIECE_PUSH_MIN, PIECE_PUSH_MAX));
    body.AddForce({sideways, PIECE_LIFT, ahead});
}

KUJI_REGISTER_COMPONENT(DestructibleObjet) {
    type.Base<VDBehaviour>()
        .Field("tntOnly", &DestructibleObjet::tntOnly)
        .Field("skinMeshs", &DestructibleObjet::skinMeshs)
        .Field("objectsToHide", &DestructibleObjet::objectsToHide)
        .Field("objectsToActivate", &DestructibleObjet::objectsToActivate)
        .Field("objectsToFall", &DestructibleObjet::objectsToFall);
}

}  // namespace kuji
