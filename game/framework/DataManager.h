#pragma once
#include <string>

#include "game/framework/ADataManager.h"

namespace kuji {

// The game's persistent data: level, coins, characters, unlock progress and skill levels.
// Nothing is cached: every getter reads the store, every setter writes it.
class DataManager : public ADataManager {
public:
    static inline const std::string LEVEL = "LEVEL";
    static inline const std::string CHARACTER = "CHARACTER";
    static inline const std::string CHARACTERUNLOCK = "CHARACTERUNLOCK";
    static inline const std::string COINS = "COINS";
    static constexpr int DEFAULT_VALUE = 0;
    static constexpr int DEFAULT_LEVEL = 1;

    DataManager() : ADataManager("", 1) {}

    int GetLevel() const;
    int NextLevel();
    int GetCoins() const;
    void SetCoins(int value);
    int GetSkillLevel(const std::string& skill) const;
    void SetSkillLevel(const std::string& skill, int value);
    std::string GetCharacter() const;
    void SetCharacter(const std::string& label);
    void UnlockCharacter(const std::string& label);
    bool IsUnlockCharacter(const std::string& label);
    float GetCharacterUnlock() const;
    void AddCharacterUnlock(float delta);

private:
    std::string FirstCharacterLabel() const;
};

}  // namespace kuji
