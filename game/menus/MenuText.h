#pragma once
#include <string>

namespace engine {
class Text;
}

namespace kuji {

// Localised texts that menus write themselves (counts, levels, labels a screen rewrites), read
// every time they are shown so that a language change reaches them at once.
class MenuText {
public:
    // The player's language's entry of `key`; the key itself without the services.
    static std::string Get(const std::string& key);
    // The entry of `key` with "{0}" replaced by `value`.
    static std::string Format(const std::string& key, int value);
    static std::string Format(const std::string& key, const std::string& value);
    // Shows the entry of `key` in `label`, and keeps it in the player's language: the label's
    // LocalizedText, when it has one, takes the key.
    static void Show(engine::Text* label, const std::string& key);
};

}  // namespace kuji
