/*
 * Turns a count of orbs into ki on the gauge, one orb at a time. OnEnable releases them once;
 * Release pushes each orb out and sets two timers from one random wait, FlyToPlayer then tweens it
 * to the character, and EffectKi pays it in and destroys it. An orb is held by Ref between these
 * steps, and each step checks that it is still there.
 */
#include "game/player/KiGenerator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"
#include "game/enemies/LevelServices.h"
#include "game/framework/ResourcesManager.h"
#include "game/menus/MenuGame.h"
#include "game/player/KiBar.h"
#include "game/player/SoundCharacter.h"

namespace kuji {

namespace {

using engine::Node;

float Spread(float extent) { return engine::Random::Range(-extent, extent); }

}  // namespace

void KiGenerator::OnEnable() {
    if (_released) return;
    // Set even when nbKi is 0, so raising the count and enabling the object again releases
    // nothing.
    _released = true;
    // The generator outlives its enemy: its orbs' timers are its own.
    if (Node* trash = level::Trash()) GetNode()->SetParent(trash);
    if (nbKi <= 0) return;
    Node* original = BallEnergy.Get();
    if (!original) {
        engine::Log::Warning("[KiGenerator] " + GetNode()->Name() + ": no orb to release");
        return;
    }
    for (int i = 0; i < nbKi; ++i) Release(*original);
}

void KiGenerator::Release(const Node& original) {
    Node* orb = engine::Instantiate(original, GetNode()->Position(), engine::Quat{1, 0, 0, 0}, level::Trash());
    orb->SetActive(true);
    // Sideways the push goes either way, but upwards it has at least half its bound: a range of
    // (2, 4, 2) gives x and z from -2 to 2 and y from 2 to 4.
    if (auto* body = orb->GetComponent<engine::Rigidbody>())
        body->AddForce({Spread(range.x), engine::Random::Range(0.5f * range.y, range.y), Spread(range.z)});
    // With a wait of 1 s, FlyToPlayer runs at 1 s, the sparkle shows at 1.8 s, and the jump starts
    // at 2 s and lands at 2.5 s.
    const float wait = engine::Random::Range(WAIT_MIN, WAIT_MAX);
    engine::Ref<Node> held = orb;
    InvokeCallback(wait + EFFECT_AFTER, [this, held] { Sparkle(held); });
    InvokeCallback(wait, [this, held, wait] { FlyToPlayer(held, wait); });
}

// The orb jumps to where the ninja stands now, after resting as long again.
void KiGenerator::FlyToPlayer(const engine::Ref<Node>& orb, float wait) {
    Node* flying = orb.Get();
    Node* character = level::PlayerCharacter();
    // With no character the orb stays where it is and pays nothing.
    if (!flying || !character) return;
    // A kinematic body no longer answers to forces or gravity, which would pull against the tween.
    if (auto* body = flying->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    engine::Ref<Node> held = orb;
    engine::tween::Jump(flying, character->Position(), JUMP_HEIGHT, 1, JUMP_DURATION)
        .SetDelay(wait)
        .SetEase(engine::tween::Ease::Linear)
        .SetLink(this)
        .OnComplete([this, held] { EffectKi(held.Get()); });
}

void KiGenerator::Sparkle(const engine::Ref<Node>& orb) {
    Node* flying = orb.Get();
    ResourcesManager* catalogue = resourcesManager();
    Node* effect = catalogue ? catalogue->GetFxPrefab("CoinEffect") : nullptr;
    if (!flying || !effect) return;
    engine::Instantiate(*effect, flying->Position(), engine::Quat{1, 0, 0, 0}, level::Trash());
}

void KiGenerator::EffectKi(Node* ki) {
    if (SoundCharacter* cues = level::Cues()) cues->PlayBubbleBlastSound();
    MenuGame* screen = level::InGameScreen();
    // When the gauge is gone the ki is lost, but the orb is destroyed all the same.
    if (KiBar* gauge = screen ? screen->kiBar.Get() : nullptr) gauge->GainKi(1.0f);
    if (ki) engine::Destroy(ki);
}

KUJI_REGISTER_COMPONENT(KiGenerator) {
    type.Base<VDBehaviour>()
        .Field("nbKi", &KiGenerator::nbKi)
        .Field("range", &KiGenerator::range)
        .Field("BallEnergy", &KiGenerator::BallEnergy);
}

}  // namespace kuji
