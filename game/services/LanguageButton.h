#pragma once
#include <string>

#include "engine/core/Script.h"
#include "engine/math/Color.h"

namespace Vandrel::GameUtils {

// One choice of the settings panel's language list: a tap switches every text to its language
// (stored for the next start); its picture is tinted while its language is the one in use.
class LanguageButton : public engine::Script {
public:
    std::string language;
    engine::Color colorSelected = engine::Color::white;
    engine::Color colorNormal = engine::Color::white;

    bool IsSelected() const;
    void Choose();

    void Start() override;
    void Update() override;
};

}  // namespace Vandrel::GameUtils
