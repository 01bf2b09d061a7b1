/*
 * Gives the loader tests a fixture that pairs an engine with a Resources rooted at the fixture
 * content, and a helper that turns content errors into strings for whole-list comparison.
 */
#pragma once
// A resource root on the test fixtures, with the layers the fixtures name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Layers.h"
#include "engine/io/Resources.h"
#include "tests/engine/io/IoTestTypes.h"

namespace iotest {

inline const char* FixtureRoot() {
    return KUJI_FIXTURES_DIR "/content";
}

inline std::vector<std::string> Texts(const std::vector<engine::ContentError>& errors) {
    std::vector<std::string> texts;
    for (const auto& error : errors) texts.push_back(error.ToString());
    return texts;
}

class ResourcesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Layers::SetName(8, "Enemy");
        engine::Layers::SetName(9, "Decors");
        // The journal is one static list for the whole process, so entries left by an earlier test
        // would otherwise show up here.
        ProbeJournal().clear();
    }

    engine::Engine engine;
    engine::Resources resources{FixtureRoot()};
};

}  // namespace iotest
