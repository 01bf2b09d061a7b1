#pragma once
// A running engine stepped at 60 frames a second, with a node to tween and an event log.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweening.h"

namespace test {

inline constexpr float kFrame = 1.0f / 60.0f;

// A component whose value tweens reach through a getter and setter.
class Gauge : public engine::Component {
public:
    float fill = 0.0f;
    int count = 0;
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Random::Seed(1234);
        node = scene.CreateNode("node");
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    // Whole frames for `seconds` (rounded to the nearest frame).
    void Seconds(float seconds) { engine.RunFor(seconds, kFrame); }

    engine::tween::TweenSystem& Tweens() { return engine.GetSystem<engine::tween::TweenSystem>(); }
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
    // Events with the game time they happened at, e.g. "done@1.75".
    std::function<void()> NoteTime(std::string what) {
        return [this, what] {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%s@%.2f", what.c_str(), engine.GetClock().gameTime);
            events.push_back(buffer);
        };
    }

    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    engine::Node* node = nullptr;
    std::vector<std::string> events;
};

inline void ExpectNear(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace test
