/*
 * Fills the character list and sizes the map slots in Awake, then answers lookups from them. A map
 * request turns the stored level into an index, drops the other templates and loads the one
 * needed, while character requests combine the catalogue with the player's saved choice and
 * unlocks. Awake has to run first, since the index arithmetic needs a map count of at least 1.
 */
#include "game/framework/ResourcesManager.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "engine/core/Serialization.h"
#include "engine/math/Random.h"
#include "game/flow/Map.h"
#include "game/framework/DataManager.h"
#include "game/player/Character.h"

namespace kuji {

void ResourcesManager::Awake() {
    VDBehaviour::Awake();
    characters.clear();
    // Character files are numbered from 0 without gaps: loading stops at the first missing number.
    for (Character* character : LoadIterator<Character>("Characters/Character", 0, "Character"))
        characters.emplace_back(character);
    // A positive configured count is kept. Otherwise the files are counted, with 1 as the floor so
    // that the modulo in ChooseMapIndex never divides by zero.
    if (_numberMaps <= 0) _numberMaps = std::max(1, CountMapTemplates());
    _maps.assign(static_cast<size_t>(_numberMaps), engine::Ref<Map>{});
}

int ResourcesManager::CountMapTemplates() {
    namespace fs = std::filesystem;
    fs::path folder = Content().Root() / "Maps";
    // The error code keeps file system failures from throwing; a missing folder counts as 0, and
    // an error during the walk ends it with the count so far.
    std::error_code error;
    if (!fs::is_directory(folder, error)) return 0;
    int count = 0;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::path& file = it->path();
        // The rfind from position 0 is a prefix test: "Map3.json" counts, "OldMap.json" does not.
        if (it->is_regular_file(error) && file.extension() == ".json" && file.stem().string().rfind("Map", 0) == 0)
            ++count;
    }
    return count;
}

int ResourcesManager::ChooseMapIndex() const {
    int i = dataManager()->GetLevel() - 1;
    // The second modulo keeps the index non-negative for levels below 1. With 5 maps, level 3
    // gives index 2, level 6 wraps to 0, and level 0 gives -1, which becomes 4. From level 7 on
    // the map is drawn at random.
    if (i <= _numberMaps) return ((i % _numberMaps) + _numberMaps) % _numberMaps;
    // A lowest index out of range would draw a map that does not exist.
    return engine::Random::Range(std::clamp(ignoreFirstMapRandom, 0, _numberMaps - 1), _numberMaps);
}

Map* ResourcesManager::GetMap() {
    // While mapLast is set, the same map is returned whatever the level, so a random draw is not
    // repeated on each call.
    if (mapLast) return mapLast.Get();
    if (_maps.size() != static_cast<size_t>(_numberMaps)) _maps.assign(static_cast<size_t>(_numberMaps), {});
    int index = ChooseMapIndex();
    // Releasing comes before loading so that two whole templates are not held at once.
    ReleaseMapsBut(index);
    if (!_maps[index]) _maps[index] = Load<Map>(MapPath(index));
    mapLast = _maps[index];
    return mapLast.Get();
}

std::string ResourcesManager::MapPath(int index) { return "Maps/Map" + std::to_string(index); }

// A map's template is a whole level (about a megabyte): only the one in play is kept, so that a
// level played again copies it without reading its file again.
void ResourcesManager::ReleaseMapsBut(int index) {
    for (size_t i = 0; i < _maps.size(); ++i) {
        if (static_cast<int>(i) == index || !_maps[i]) continue;
        Content().Unload(MapPath(static_cast<int>(i)));
        _maps[i] = nullptr;
    }
}

Character* ResourcesManager::GetCharacter() {
    std::string chosen = dataManager()->GetCharacter();
    for (auto& character : characters)
        if (character && character->label == chosen) return character.Get();
    // A saved label that matches no character falls back to the first one.
    return characters.empty() ? nullptr : characters.front().Get();
}

Character* ResourcesManager::GetCharacterFirstLock() {
    for (auto& character : characters)
        if (character && !dataManager()->IsUnlockCharacter(character->label)) return character.Get();
    return nullptr;
}

Character* ResourcesManager::GetCharacterRandomLock() {
    std::vector<Character*> shuffled;
    // The shuffle works on a copy, because the catalogue's order decides which character is the
    // default.
    for (auto& character : characters) shuffled.push_back(character.Get());
    // A generator of its own, seeded from the engine's so that a seeded run stays reproducible.
    std::mt19937 generator(static_cast<uint32_t>(engine::Random::Generator()()));
    // Shuffles from the back: three characters swap at i = 2, then i = 1. An empty list never
    // enters the loop, as the test uses the value before the decrement.
    for (size_t i = shuffled.size(); i-- > 1;) {
        std::uniform_int_distribution<size_t> pick(0, i);
        std::swap(shuffled[i], shuffled[pick(generator)]);
    }
    for (Character* character : shuffled)
        if (character && !dataManager()->IsUnlockCharacter(character->label)) return character;
    return nullptr;
}

engine::Node* ResourcesManager::FindIn(const std::vector<Dictionary>& list, const std::string& name) {
    // The first entry with the name wins, even if its element is empty.
    for (const Dictionary& entry : list)
        if (entry.name == name) return entry.element.Get();
    return nullptr;
}

engine::Node* ResourcesManager::GetPrefab(const std::string& name) const { return FindIn(prefabs, name); }
engine::Node* ResourcesManager::GetFxPrefab(const std::string& name) const { return FindIn(fxPrefab, name); }
engine::Node* ResourcesManager::GetSkill(const std::string& skillName) const { return FindIn(skills, skillName); }
engine::Node* ResourcesManager::GetExplosion(const std::string& name) const { return FindIn(explosions, name); }

KUJI_REGISTER_COMPONENT(ResourcesManager) {
    type.Base<AResourcesManager>()
        .Field("ignoreFirstMapRandom", &ResourcesManager::ignoreFirstMapRandom)
        .Field("prefabs", &ResourcesManager::prefabs)
        .Field("skills", &ResourcesManager::skills)
        .Field("fxPrefab", &ResourcesManager::fxPrefab)
        .Field("explosions", &ResourcesManager::explosions)
        .Field("_numberMaps", &ResourcesManager::_numberMaps, {0, 1000});
}

KUJI_REGISTER_COMPONENT(AResourcesManager) { type.Base<VDBehaviour>(); }

}  // namespace kuji
