#pragma once
#include "tools/content_check/CheckContext.h"

namespace kuji::content_check {

// Every sound effect the game plays by name is a clip of Sounds/Effects that the audio library
// can make (the sound manager loads that folder by file name).
class SoundEffectCheck {
public:
    static constexpr const char* kFolder = "Sounds/Effects";

    static void Run(const CheckContext& context);
};

}  // namespace kuji::content_check
