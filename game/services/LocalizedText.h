#pragma once
#include <string>

#include "engine/core/Script.h"

namespace Vandrel::GameUtils {

// Shows the localised string of `key` in the text on its node whenever it is enabled.
class LocalizedText : public engine::Script {
public:
    std::string key;

    void OnEnable() override { Refresh(); }
    void Refresh();
    static void RefreshAll();
};

}  // namespace Vandrel::GameUtils
