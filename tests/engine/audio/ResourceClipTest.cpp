/*
 * Loads audio clips through the typed resource loader, singly and by folder, and checks that a
 * clip that cannot be parsed gives null plus an error holding its file and JSON path. The first
 * test reads the real content folder and the second builds its own under the temp directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace {

using engine::AudioClip;

TEST(ResourceClips, LoadByPathAndByFolder) {
    engine::Log::SetEcho(false);
    engine::Resources resources(std::filesystem::path(KUJI_CONTENT_DIR));
    AudioClip* coin = resources.Load<AudioClip>("Sounds/Effects/Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "Coin");
    EXPECT_GT(coin->Length(), 0.1f);
    auto musics = resources.LoadAll<AudioClip>("Sounds/Musics");
    ASSERT_GE(musics.size(), 2u);
    EXPECT_EQ(musics[0].first, "Game");
    EXPECT_EQ(musics[0].second->Name(), "Game");
}

TEST(ResourceClips, BadClipIsReportedWithItsFileAndField) {
    engine::Log::SetEcho(false);
    auto root = std::filesystem::temp_directory_path() / "kuji-audio-resources";
    std::filesystem::create_directories(root / "Sounds/Effects");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before it is loaded.
    std::ofstream(root / "Sounds/Effects/Broken.json") << R"({"layers": [{"wave": "sine", "volume": "loud"}]})";
    {
        // The loader lives in an inner scope so that it is gone before its folder is removed.
        engine::Resources resources(root);
        EXPECT_EQ(resources.Load<AudioClip>("Sounds/Effects/Broken"), nullptr);
        ASSERT_FALSE(resources.Errors().empty());
        EXPECT_NE(resources.Errors()[0].file.find("Sounds/Effects/Broken.json"), std::string::npos);
        EXPECT_EQ(resources.Errors()[0].jsonPath, "/layers/0/volume");
    }
    std::filesystem::remove_all(root);
}

}  // namespace
