/*
 * Joins the audio system when enabled and leaves it when disabled. The system is found through
 * node, scene and engine; if one of these links is null, the listener is simply not registered.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"

namespace engine {

namespace {
AudioSystem* SystemOf(const Component& component) {
    Node* node = component.GetNode();
    Scene* scene = node ? node->GetScene() : nullptr;
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    return engine ? &engine->GetSystem<AudioSystem>() : nullptr;
}
}  // namespace

void AudioListener::OnEnable() {
    if (AudioSystem* system = SystemOf(*this)) system->Add(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* system = SystemOf(*this)) system->Remove(this);
}

KUJI_REGISTER_COMPONENT(AudioListener) { type.Base<Component>(); }

}  // namespace engine
