#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ContentError.h"

namespace engine {

class AudioClip;

// Sound clips by resource path, synthesised from their parameter files on first use and kept
// for the whole run: "Sounds/Effects/Win" is content/Sounds/Effects/Win.json. Clips live in
// the folders "Sounds/Effects" and "Sounds/Musics".
class AudioLibrary {
public:
    // The content root (defaults to the project's content folder).
    static void SetContentRoot(std::string directory);
    static const std::string& ContentRoot();

    // The clip, or null when there is no such file or it is not a valid clip (the problems are
    // logged once, naming the file and the field, and kept in LastErrors()).
    static AudioClip* Load(std::string_view path);
    // Every clip of a folder, sorted by name; files that fail are skipped (and logged).
    static std::vector<AudioClip*> LoadAll(std::string_view folder);
    // The names of the clip files of a folder ("Win" for Win.json), sorted, none of them read.
    static std::vector<std::string> ListNames(std::string_view folder);
    // Problems of the most recent Load or LoadAll.
    static const std::vector<ContentError>& LastErrors();
    // Forgets every clip (references to them read empty afterwards).
    static void Clear();

    // A clip from its parameter file, not cached; null with `errors` filled when it is not valid.
    static std::unique_ptr<AudioClip> FromJsonText(std::string_view text, const std::string& name,
                                                   const std::string& file, std::vector<ContentError>& errors);
    static std::unique_ptr<AudioClip> FromJson(const nlohmann::json& document, const std::string& name,
                                               const std::string& file, std::vector<ContentError>& errors);
};

}  // namespace engine
