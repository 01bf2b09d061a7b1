// The string tables: one per language with the same keys, every text the scene and its templates
// show has an entry in each, and the texts the services format keep their placeholder.
#include <map>
#include <set>

#include "ContentWorld.h"
#include "engine/io/JsonAsset.h"
#include "engine/ui/Text.h"
#include "game/services/I18nManager.h"
#include "game/services/LocalizedText.h"
#include "game/services/VDManager.h"

namespace content {
namespace {

using Vandrel::GameUtils::I18nManager;
using Vandrel::GameUtils::LocalizedText;
using Table = std::map<std::string, std::string>;

// Reads the tables anew before each test, straight from the assets and not through I18nManager, so
// the tests can hold the service's output against them.
class GameContentStrings : public GameContent {
protected:
    void SetUp() override {
        GameContent::SetUp();
        for (const std::string& language : I18nManager::LANGUAGES) {
            auto* asset = resources().Load<engine::JsonAsset>("Strings/" + language);
            ASSERT_NE(asset, nullptr) << "no table for " << language;
            const auto& document = asset->Value();
            // The shape is checked before it is indexed, because the document is const and a
            // missing key cannot be created by looking it up.
            ASSERT_TRUE(document.contains("strings") && document["strings"].is_object()) << language;
            Table& table = tables[language];
            for (auto it = document["strings"].begin(); it != document["strings"].end(); ++it) {
                // Checked before the conversion below, so a number or a nested object is reported
                // with its language and key.
                ASSERT_TRUE(it.value().is_string()) << language << " " << it.key();
                table[it.key()] = it.value().get<std::string>();
            }
        }
    }

    // Keys of every LocalizedText in the scene and in the templates the game copies.
    std::set<std::string> UsedKeys() {
        std::set<std::string> keys;
        // Gathers into a set, so a key shared by many texts counts once. An empty key is kept,
        // which lets EveryShownKeyHasATextInEveryLanguage report it.
        auto collect = [&](const engine::Node& root) {
            for (LocalizedText* text : root.GetComponentsInChildren<LocalizedText>(true)) keys.insert(text->key);
        };
        for (engine::Node* root : roots) collect(*root);
        // The folders can hold other assets beside templates; the cast gives null for those and
        // they are skipped.
        for (const char* folder : {"UI", "Maps", "Characters"})
            for (auto& [name, asset] : resources().LoadAll(folder))
                if (auto* node = dynamic_cast<engine::Node*>(asset)) collect(*node);
        return keys;
    }

    // Language code to key to text, with one entry for each of I18nManager::LANGUAGES once SetUp
    // has passed.
    std::map<std::string, Table> tables;
};

// Counts occurrences that do not overlap, going on after the end of each match: "{0} of {0}" gives
// 2 for "{0}". The part must not be empty, since the search would then never advance.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST_F(GameContentStrings, EveryLanguageHasTheSameKeysAndNoEmptyText) {
    // English is the reference. Checking each table against it in both directions makes the key
    // sets equal without comparing every pair of languages.
    const Table& english = tables.at("en");
    ASSERT_FALSE(english.empty());
    for (const auto& [language, table] : tables) {
        SCOPED_TRACE(language);
        for (const auto& [key, text] : english) EXPECT_TRUE(table.count(key)) << "missing " << key;
        for (const auto& [key, text] : table) {
            EXPECT_TRUE(english.count(key)) << "only here: " << key;
            EXPECT_FALSE(text.empty()) << key;
            // A key unknown to English has been reported just above; looking it up with at() would
            // throw and end the test.
            if (english.count(key)) {
                EXPECT_EQ(Count(text, "{0}"), Count(english.at(key), "{0}")) << key << " loses its placeholder";
            }
        }
    }
}

TEST_F(GameContentStrings, EveryShownKeyHasATextInEveryLanguage) {
    std::set<std::string> keys = UsedKeys();
    // Guards the loops below: if the search found few or no texts, they would pass with hardly
    // anything checked.
    ASSERT_GT(keys.size(), 20u);
    // Asked for by name by the advertisement overlay and the level label.
    for (const char* key : {"AD_TITLE", "AD_REWARD_IN", "AD_REWARD_EARNED", "AD_CLOSE_IN", "AD_CLOSE", "LEVEL"})
        keys.insert(key);
    for (const std::string& key : keys) {
        EXPECT_FALSE(key.empty()) << "a localised text without a key";
        for (const auto& [language, table] : tables) EXPECT_TRUE(table.count(key)) << language << " lacks " << key;
    }
    // Only English is asked for exactly one placeholder. The other languages follow from the equal
    // counts required in EveryLanguageHasTheSameKeysAndNoEmptyText.
    for (const char* key : {"AD_REWARD_IN", "AD_CLOSE_IN", "LEVEL"})
        EXPECT_EQ(Count(tables.at("en").at(key), "{0}"), 1u) << key;
}

TEST_F(GameContentStrings, LocalisedTextsShowTheirLanguagesText) {
    Frames(2);
    auto* services = kuji::VDBehaviour::vdManager();
    ASSERT_TRUE(services && services->i18nManager);
    // Two languages in a row, so the second switch has to replace texts that the first has already
    // filled.
    for (const std::string& language : {std::string("ja"), std::string("fr")}) {
        // No frame runs between this call and the checks, so the texts must change within
        // SetLanguage itself.
        services->i18nManager->SetLanguage(language);
        ASSERT_EQ(services->i18nManager->Language(), language);
        const Table& table = tables.at(language);
        size_t checked = 0;
        for (engine::Node* root : roots)
            for (LocalizedText* localized : root->GetComponentsInChildren<LocalizedText>(true)) {
                auto* text = localized->GetComponent<engine::Text>();
                ASSERT_NE(text, nullptr) << localized->GetNode()->Name() << " has no text to fill";
                EXPECT_EQ(text->GetText(), table.at(localized->key)) << localized->key;
                ++checked;
            }
        // Counted afresh for each language, so a search that finds no texts cannot pass unnoticed.
        EXPECT_GT(checked, 20u);
    }
}

}  // namespace
}  // namespace content
