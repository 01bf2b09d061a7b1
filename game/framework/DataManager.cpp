/*
 * Maps each piece of game progress to a key and reads or writes it through the inherited settings
 * view, with a default for values not yet stored. Character defaults come from the resource
 * catalogue, so they depend on it being registered and filled.
 */
#include "game/framework/DataManager.h"

#include "engine/core/Serialization.h"
#include "game/framework/ResourcesManager.h"
#include "game/player/Character.h"

namespace kuji {

int DataManager::GetLevel() const { return GetInt(LEVEL, DEFAULT_LEVEL); }

int DataManager::NextLevel() {
    int next = GetLevel() + 1;
    SetInt(LEVEL, next);
    return next;
}

int DataManager::GetCoins() const { return GetInt(COINS, DEFAULT_VALUE); }
void DataManager::SetCoins(int value) { SetInt(COINS, value); }

// The skill's name is the key itself, so it must differ from the fixed keys such as COINS.
int DataManager::GetSkillLevel(const std::string& skill) const { return GetInt(skill, DEFAULT_VALUE); }
void DataManager::SetSkillLevel(const std::string& skill, int value) { SetInt(skill, value); }

std::string DataManager::FirstCharacterLabel() const {
    ResourcesManager* catalogue = resourcesManager();
    // An empty label stands for a missing catalogue or first character.
    if (!catalogue || catalogue->characters.empty() || !catalogue->characters.front()) return {};
    return catalogue->characters.front()->label;
}

std::string DataManager::GetCharacter() const { return GetString(CHARACTER, FirstCharacterLabel()); }
void DataManager::SetCharacter(const std::string& label) { SetString(CHARACTER, label); }

void DataManager::UnlockCharacter(const std::string& label) { SetInt(CHARACTER + label, 1); }

bool DataManager::IsUnlockCharacter(const std::string& label) {
    std::string first = FirstCharacterLabel();
    // The first character is unlocked on every check, so a new player has one to play; this query
    // therefore writes to the store.
    if (!first.empty()) UnlockCharacter(first);
    return GetInt(CHARACTER + label, 0) == 1;
}

float DataManager::GetCharacterUnlock() const { return GetFloat(CHARACTERUNLOCK, 0.0f); }

void DataManager::AddCharacterUnlock(float delta) { SetFloat(CHARACTERUNLOCK, GetCharacterUnlock() + delta); }

KUJI_REGISTER_COMPONENT(DataManager) { type.Base<ADataManager>(); }

}  // namespace kuji
