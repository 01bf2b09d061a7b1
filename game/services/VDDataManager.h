#pragma once
#include "game/framework/ADataManager.h"

namespace Vandrel::GameUtils {

// The services' own view of the settings store: the player's sound, music and vibration choices.
class VDDataManager : public kuji::ADataManager {
public:
    static inline const std::string VIBRATION = "VIBRATION";
    static inline const std::string SOUNDEFFECT = "SOUNDEFFECT";
    static inline const std::string SOUNDMUSIC = "SOUNDMUSIC";
    static inline const std::string LANGUAGE = "LANGUAGE";
    static inline const std::string GAME_COUNT = "VD_PLAYER_GAME_COUNT";  // stored exactly so
    static inline const std::string LAUNCH_COUNT = "VD_PLAYER_LAUNCH_COUNT";

    VDDataManager() : ADataManager("", 1) {}

    // A switch is off only when stored as 0.
    bool IsVibrationOn() const { return GetInt(VIBRATION, 1) != 0; }
    bool IsSoundEffectOn() const { return GetInt(SOUNDEFFECT, 1) != 0; }
    bool IsSoundMusicOn() const { return GetInt(SOUNDMUSIC, 1) != 0; }
    void SetVibration(bool on) { SetInt(VIBRATION, on ? 1 : 0); }
    void SetSoundEffect(bool on) { SetInt(SOUNDEFFECT, on ? 1 : 0); }
    void SetSoundMusic(bool on) { SetInt(SOUNDMUSIC, on ? 1 : 0); }

    // Counters kept outside the prefix scheme.
    int GetRawInt(const std::string& storedKey, int defaultValue) const;
    void SetRawInt(const std::string& storedKey, int value);
};

}  // namespace Vandrel::GameUtils
