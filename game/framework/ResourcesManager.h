#pragma once
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/framework/AResourcesManager.h"
#include "game/framework/Dictionary.h"

namespace kuji {

class Character;
class Map;

// The game's catalogue: level maps, playable characters and named object templates; it also
// decides which map a level is played on.
class ResourcesManager : public AResourcesManager {
public:
    int ignoreFirstMapRandom = 0;
    std::vector<Dictionary> prefabs;
    std::vector<Dictionary> skills;
    std::vector<Dictionary> fxPrefab;
    std::vector<Dictionary> explosions;
    std::vector<engine::Ref<Character>> characters;
    engine::Ref<Map> mapLast;
    int _numberMaps = 0;  // 0: counted from the map files at creation
    std::vector<engine::Ref<Map>> _maps;

    void Awake() override;

    Map* GetMap();
    Character* GetCharacter();
    Character* GetCharacterFirstLock();
    Character* GetCharacterRandomLock();
    engine::Node* GetPrefab(const std::string& name) const;
    engine::Node* GetFxPrefab(const std::string& name) const;
    engine::Node* GetSkill(const std::string& skillName) const;
    engine::Node* GetExplosion(const std::string& name) const;

    // Map template files ("Map..." under Maps/, subfolders included) in the content folder.
    static int CountMapTemplates();

private:
    static std::string MapPath(int index);
    void ReleaseMapsBut(int index);
    static engine::Node* FindIn(const std::vector<Dictionary>& list, const std::string& name);
    int ChooseMapIndex() const;
};

}  // namespace kuji
