/*
 * Throws nbCoins copies of a coin whenever the component is enabled. Throw gives each copy a
 * random push and spin and a timeline of its own, which later calls FlyToPlayer and Sparkle.
 * FlyToPlayer takes the coin from physics and jumps it to the ninja, and Collect then counts and
 * destroys it. These steps share nothing with the generator: they pass along a Ref to the coin and
 * check it again before using it.
 */
#include "game/enemies/CoinGenerator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/LevelServices.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/CoinDisplay.h"
#include "game/player/SoundCharacter.h"
#include "game/services/VibrationManager.h"

namespace kuji {

namespace {

using engine::Node;
using engine::Vec3;

// The coin reaches the ninja: one more coin on the counter, its sound and a light tap.
void Collect(const engine::Ref<Node>& thrown) {
    // The counter, sound and vibration are each optional; a missing one does not keep the coin
    // from being destroyed.
    if (CoinDisplay* counter = level::InGameCoins()) counter->GainCoins(1);
    if (SoundCharacter* cues = level::Cues()) cues->PlayCoin();
    if (auto* vibrations = level::Vibrations()) vibrations->LightImpact(0.03f, "");
    if (Node* gone = thrown.Get()) engine::Destroy(gone);
}

// Jumps the coin to where the ninja stands now; the tween moves it from here on, not physics.
void FlyToPlayer(const engine::Ref<Node>& thrown) {
    Node* flying = thrown.Get();
    Node* character = level::PlayerCharacter();
    // Without a ninja the coin is left to physics and is not counted.
    if (!flying || !character) return;
    if (auto* body = flying->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    engine::tween::Jump(flying, character->Position(), CoinGenerator::JUMP_HEIGHT, 1, CoinGenerator::JUMP_DURATION)
        .SetDelay(CoinGenerator::JUMP_WAIT)
        .SetEase(engine::tween::Ease::Linear)
        .OnComplete([thrown] { Collect(thrown); });
}

void Sparkle(const engine::Ref<Node>& thrown) {
    Node* flying = thrown.Get();
    ResourcesManager* catalogue = VDBehaviour::resourcesManager();
    Node* effect = catalogue ? catalogue->GetFxPrefab("CoinEffect") : nullptr;
    if (!flying || !effect) return;
    engine::Instantiate(*effect, flying->Position(), engine::Quat{1, 0, 0, 0}, level::Trash());
}

// Symmetric around zero: an extent of 3 draws between -3 and 3.
float Spread(float extent) { return engine::Random::Range(-extent, extent); }

}  // namespace

void CoinGenerator::OnEnable() {
    // Zero coins is a valid setting and passes silently, while a missing coin node is logged
    // below.
    if (nbCoins <= 0) return;
    Node* original = coin.Get();
    if (!original) {
        engine::Log::Warning("[CoinGenerator] " + GetNode()->Name() + ": no coin to throw");
        return;
    }
    for (int i = 0; i < nbCoins; ++i) Throw(*original);
}

void CoinGenerator::Throw(const Node& original) {
    Node* thrown = engine::Instantiate(original, GetNode()->Position(), engine::math::Euler(90.0f, 0.0f, 0.0f),
                                       level::Trash());
    // The original may be an inactive template, so the copy is switched on explicitly.
    thrown->SetActive(true);
    if (auto* body = thrown->GetComponent<engine::Rigidbody>()) {
        // The sideways push goes either way, but the lift is at least half of range.y: 400 gives
        // 200 to 400, so no coin is left without a rise.
        body->AddForce({Spread(range.x), engine::Random::Range(0.5f * range.y, range.y), Spread(range.z)});
        const int spin = engine::Random::Range(SPIN_MIN, SPIN_MAX);
        body->AddRelativeTorque({0.0f, 0.0f, static_cast<float>(spin)});
    }
    // The coin's own timeline: it goes on even if the generator is gone by then.
    const float flight = engine::Random::Range(FLIGHT_DELAY_MIN, FLIGHT_DELAY_MAX);
    // A Ref rather than the raw pointer, because the coin may be destroyed before the callbacks
    // run.
    engine::Ref<Node> held = thrown;
    // Both times count from the throw: with a flight of 1 second the jump is set up at 1 and the
    // sparkle follows EFFECT_AFTER later.
    engine::tween::CreateSequence()
        .InsertCallback(flight, [held] { FlyToPlayer(held); })
        .InsertCallback(flight + EFFECT_AFTER, [held] { Sparkle(held); })
        .SetTarget(thrown);
}

KUJI_REGISTER_COMPONENT(CoinGenerator) {
    type.Base<VDBehaviour>()
        .Field("nbCoins", &CoinGenerator::nbCoins)
        .Field("range", &CoinGenerator::range)
        .Field("coin", &CoinGenerator::coin);
}

}  // namespace kuji
