/*
 * Reports a need for every effect name that has no file under the effects folder or whose file the
 * audio library cannot load, weighted by whether a feature using it has landed.
 */
#include "tools/content_check/SoundEffectCheck.h"

#include <filesystem>
#include <string>

#include "engine/audio/AudioLibrary.h"
#include "tools/content_check/ContentReport.h"
#include "tools/content_check/LiteralNames.h"
#include "tools/content_check/LoadedContent.h"

namespace kuji::content_check {

void SoundEffectCheck::Run(const CheckContext& context) {
    for (const NameNeed& need : context.names.effects) {
        std::string path = std::string(kFolder) + "/" + need.name;
        std::error_code error;
        bool exists = std::filesystem::is_regular_file(context.content.Root() / (path + ".json"), error);
        // The file test comes first so that the message can tell a missing file from one that
        // exists but does not load.
        if (exists && engine::AudioLibrary::Load(path)) continue;
        // A file that is not a valid clip has its own errors in the report already.
        std::string problem = exists ? "not a playable clip, and " : "missing: ";
        context.report.AddNeed(context.names.AnyLanded(need.features), context.names.Label(need.features),
                               context.content.FileOf(path), "",
                               problem + "the game plays the effect \"" + need.name + "\" by name");
    }
}

}  // namespace kuji::content_check
