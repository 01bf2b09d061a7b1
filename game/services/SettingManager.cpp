/*
 * Opens and closes the settings panel and flips its three switches. Each switch reads its value
 * from the data manager, writes back the opposite and then recolours the pictures from what is
 * stored, so the panel holds no copy of the settings. Music takes one more step, since a track may
 * already be playing.
 */
#include "game/services/SettingManager.h"

#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/services/SoundManager.h"
#include "game/services/VDDataManager.h"
#include "game/services/VDManager.h"

namespace Vandrel::GameUtils {

namespace {
// Null when the services or their data manager are absent; the switches then change nothing.
VDDataManager* Settings() {
    VDManager* services = VDManager::instance.Get();
    return services ? services->dataManager.Get() : nullptr;
}
const engine::Color ON = engine::Color::FromHex(0x4CD964FF);
const engine::Color OFF = engine::Color::FromHex(0x8E8E93FF);
}  // namespace

void SettingManager::Awake() {
    if (panel) panel->SetActive(false);
}

void SettingManager::Start() {
    // Each reference is optional: a panel without one of these buttons still works with the
    // others.
    if (bSound) bSound->AddListener([this] { ToggleSound(); }, this);
    if (bMusic) bMusic->AddListener([this] { ToggleMusic(); }, this);
    if (bVibration) bVibration->AddListener([this] { ToggleVibration(); }, this);
    if (bClose) bClose->AddListener([this] { Hide(); }, this);
}

void SettingManager::Show() {
    if (!panel) return;
    panel->SetActive(true);
    // The pictures are recoloured at each opening, since a setting may have changed while the
    // panel was hidden.
    Refresh();
}

void SettingManager::Hide() {
    if (panel) panel->SetActive(false);
}

void SettingManager::ToggleSound() {
    if (VDDataManager* settings = Settings()) settings->SetSoundEffect(!settings->IsSoundEffectOn());
    Refresh();
}

void SettingManager::ToggleMusic() {
    if (VDDataManager* settings = Settings()) settings->SetSoundMusic(!settings->IsSoundMusicOn());
    // Must follow the write above, because RefreshMusic reads the stored switch to decide whether
    // to stop or start the track. Sound effects need no such call: the sound manager tests their
    // switch at each new effect.
    if (VDManager* services = VDManager::instance.Get())
        if (services->soundManager) services->soundManager->RefreshMusic();
    Refresh();
}

void SettingManager::ToggleVibration() {
    if (VDDataManager* settings = Settings()) settings->SetVibration(!settings->IsVibrationOn());
    Refresh();
}

void SettingManager::Refresh() {
    VDDataManager* settings = Settings();
    // Without settings the pictures keep the colours they have.
    if (!settings) return;
    if (iSound) iSound->color = settings->IsSoundEffectOn() ? ON : OFF;
    if (iMusic) iMusic->color = settings->IsSoundMusicOn() ? ON : OFF;
    if (iVibration) iVibration->color = settings->IsVibrationOn() ? ON : OFF;
}

KUJI_REGISTER_COMPONENT(SettingManager) {
    type.Base<BaseManager>()
        .Field("panel", &SettingManager::panel)
        .Field("bSound", &SettingManager::bSound)
        .Field("bMusic", &SettingManager::bMusic)
        .Field("bVibration", &SettingManager::bVibration)
        .Field("bClose", &SettingManager::bClose)
        .Field("iSound", &SettingManager::iSound)
        .Field("iMusic", &SettingManager::iMusic)
        .Field("iVibration", &SettingManager::iVibration)
        .Operation("Show", &SettingManager::Show)
        .Operation("Hide", &SettingManager::Hide);
}

}  // namespace Vandrel::GameUtils
