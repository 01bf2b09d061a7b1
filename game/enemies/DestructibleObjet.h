#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace engine {
class Collider;
class SkinnedMeshRenderer;
struct Collision;
}  // namespace engine

namespace kuji {

// A prop that shatters at the first touch of a player's power: its body hides, its pre-cut
// pieces (the first child) fly apart and the whole object goes shortly after. Hostages carry one
// too: their breaking is what counts as being hit.
class DestructibleObjet : public VDBehaviour {
public:
    static constexpr const char* PLAYER_SKILL_TAG = "PlayerSkill";
    static constexpr float PIECES_LIFE = 2.5f;   // seconds from the break to the object's removal
    static constexpr int PIECE_KEEP_DRAW = 3;    // a piece stays when a draw in [0, 3) gives 1
    static constexpr int PIECE_PUSH_MIN = -200, PIECE_PUSH_MAX = 200;
    static constexpr float PIECE_LIFT = 300.0f;

    // Level data.
    bool tntOnly = false;  // only a TNT blast breaks it; its loose pieces become triggers
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinMeshs;
    std::vector<engine::Ref<engine::Node>> objectsToHide;
    std::vector<engine::Ref<engine::Node>> objectsToActivate;
    std::vector<engine::Ref<engine::Node>> objectsToFall;

    // Set once, when it breaks.
    bool broken = false;

    // Whether a contact with `other` breaks this object (the breaking rule).
    bool BreaksOn(engine::Collider& other) const;
    void Break();

    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Contact(engine::Collider* other);
    bool IsHostage() const;
    void HideBody();
    void DropLooseParts();
    void ScatterPieces();
    // A piece the draw keeps: it gets a hull and a body and is thrown up and aside.
    void ThrowPiece(engine::Node& piece);
};

}  // namespace kuji
