/*
 * Declares impact calls that differ in strength and share one table of channel times.
 */
#pragma once
#include <map>
#include <string>

#include "game/services/BaseManager.h"

namespace engine {
enum class ImpactKind;
}

namespace Vandrel::GameUtils {

// Haptic impacts on named, throttled channels.
class VibrationManager : public BaseManager {
public:
    // delta is in seconds of game time; calls with the same key but another strength do not block
    // each other.
    void LightImpact(float delta = 0.03f, const std::string& key = "");
    void SoftImpact(float delta = 0.03f, const std::string& key = "");
    void MediumImpact(float delta = 0.03f, const std::string& key = "");
    void HeavyImpact(float delta = 0.03f, const std::string& key = "");

private:
    void Impact(engine::ImpactKind kind, const char* channelPrefix, float delta, const std::string& key);
    bool Allowed() const;

    // Earliest game time at which each prefix plus key may fire again.
    std::map<std::string, float> _nextTime;
};

}  // namespace Vandrel::GameUtils
