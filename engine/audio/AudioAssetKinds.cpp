// Sound clips load through the resource root like every other asset: files under "Sounds"
// ("Sounds/Effects", "Sounds/Musics") by default, anywhere else with "kind": "AudioClip".
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/Serialization.h"
#include "engine/io/AssetKinds.h"

namespace engine {
namespace {

[[maybe_unused]] const bool kindsRegistered = [] {
    AssetKinds::Register("AudioClip", [](const AssetSource& source) -> std::unique_ptr<Object> {
        std::string name = source.path.substr(source.path.rfind('/') + 1);
        std::vector<ContentError> errors;
        std::unique_ptr<AudioClip> clip = AudioLibrary::FromJson(source.document, name, source.context.file, errors);
        for (const ContentError& error : errors) source.context.Error(error.jsonPath, error.message);
        return clip;
    });
    AssetKinds::RegisterFolder("Sounds", "AudioClip");
    return true;
}();

}  // namespace
}  // namespace engine
