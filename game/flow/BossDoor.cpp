/*
 * Plays a boss gate's opening as a timed chain: the lock turns, a pause follows, the lock flies
 * off while the wings swing, and the gate then moves under the trash node to be destroyed. The
 * callbacks given to the tweens hold a Ref to the gate, so the chain simply ends if the gate is
 * destroyed midway. A missing lock or wing does not stop the chain.
 */
#include "game/flow/BossDoor.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/LevelServices.h"
#include "game/flow/Game.h"
#include "game/services/SoundManager.h"
#include "game/services/VDManager.h"

namespace kuji {

namespace {

using engine::tween::Ease;
using engine::tween::RotateMode;

void PlayGateEffect(const std::string& name) {
    if (auto* services = VDBehaviour::vdManager())
        if (services->soundManager) services->soundManager->PlayEffect(name, 1.0f, 1.0f, "", 0.03f);
}

// Turns a node about its own vertical axis, added to its current rotation.
engine::tween::Tween TurnAboutOwnUp(engine::Node* node, float degrees, float duration, Ease ease) {
    return engine::tween::Rotate(node, {0.0f, degrees, 0.0f}, duration, RotateMode::LocalAxisAdd).SetEase(ease);
}

}  // namespace

void BossDoor::Unlock() {
    if (_unlocking) return;
    _unlocking = true;
    PlayGateEffect("GatesUnlock");
    engine::Ref<BossDoor> self = this;
    auto afterLock = [self] {
        if (BossDoor* door = self.Get()) door->InvokeCallback(PAUSE_BEFORE_OPENING, [door] { door->OpenWings(); });
    };
    // Without a lock a timer takes the turn's place, so the wings start at the same moment either
    // way: 1.0 s plus the 0.5 s pause, 1.5 s after Unlock.
    if (engine::Node* lock = lockModel.Get())
        TurnAboutOwnUp(lock, 180.0f, LOCK_TURN_DURATION, Ease::Linear).OnComplete(afterLock);
    else
        InvokeCallback(LOCK_TURN_DURATION, afterLock);
}

void BossDoor::OpenWings() {
    PlayGateEffect("GatesSqueak");
    if (engine::Node* lock = lockModel.Get())
        engine::tween::Jump(lock, LOCK_LANDING_POINT, LOCK_FLIGHT_HEIGHT, 1, LOCK_FLIGHT_DURATION);
    if (engine::Node* right = doorRight.Get()) TurnAboutOwnUp(right, 90.0f, WINGS_DURATION, Ease::OutBounce);
    engine::Ref<BossDoor> self = this;
    auto leave = [self] {
        if (BossDoor* door = self.Get()) door->LeaveStage();
    };
    // Only the left wing's end, or the timer standing in for it, moves the gate on; the right wing
    // turns alongside it for the same duration.
    if (engine::Node* left = doorLeft.Get())
        TurnAboutOwnUp(left, -90.0f, WINGS_DURATION, Ease::OutBounce).OnComplete(leave);
    else
        InvokeCallback(WINGS_DURATION, leave);
}

// Under trash the gate no longer counts as part of its stage.
void BossDoor::LeaveStage() {
    // Step::Update hands over only when the stage's node has exactly one child, so a gate directly
    // under that node has to leave it now, not when the delayed destroy runs 5 s later.
    GetNode()->SetParent(level::Trash(), true);
    engine::Destroy(GetNode(), REMOVAL_DELAY);
}

KUJI_REGISTER_COMPONENT(BossDoor) {
    type.Base<VDBehaviour>()
        .Field("lockModel", &BossDoor::lockModel)
        .Field("doorLeft", &BossDoor::doorLeft)
        .Field("doorRight", &BossDoor::doorRight)
        .Operation("Unlock", &BossDoor::Unlock);
}

}  // namespace kuji
