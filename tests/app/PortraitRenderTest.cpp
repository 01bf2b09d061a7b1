// Skin portraits rendered from the character models, checked by their pixels in a real GL
// context (run under Xvfb). Each portrait is also saved as a PNG next to the test for a look.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "app/LaunchOptions.h"
#include "app/PictureAtlas.h"
#include "app/PictureFactory.h"
#include "app/PortraitRenderer.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "app/UiAtlas.h"
#include "app/Window.h"
#include "tests/app/TestWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "game/player/Character.h"

namespace kuji::app {
namespace {

// The tests compare with the renderer's own constant, so a change of the portrait size needs no
// edit here.
constexpr int kSize = PortraitRenderer::kSize;

// Shares one window among its tests, as the GL objects need a context, and builds a fresh atlas,
// picture store and portrait renderer for each test.
class Portraits : public testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetEcho(false);
        window_ = OpenTestWindow(216, 466);
    }
    static void TearDownTestSuite() {
        // Deleting a null pointer does nothing, so this also holds when the window could not be
        // opened.
        delete window_;
        window_ = nullptr;
        engine::Log::SetEcho(true);
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use window_
        // without checking it.
        ASSERT_NE(window_, nullptr) << "no window: run this test under run_under_xvfb.sh";
        engine::Random::Seed(3);
        // Some tests search the log for a message, and one left by an earlier test would mislead
        // them.
        engine::Log::Clear();
        resources_ = std::make_unique<engine::Resources>(std::filesystem::path(KUJI_CONTENT_DIR));
        atlas_ = std::make_unique<UiAtlas>();
        // The picture store is built on the atlas, so the atlas has to exist first.
        pictures_ = std::make_unique<PictureAtlas>(*atlas_);
        portraits_ = std::make_unique<PortraitRenderer>();
        ASSERT_TRUE(portraits_->Valid());
    }

    static void Save(const std::string& name, const Picture& picture) {
        Screenshot::WritePng(std::string(KUJI_PORTRAIT_OUT) + "/" + name + ".png", picture.width, picture.height, picture.rgba);
    }
    static const uint8_t* At(const Picture& picture, int x, int y) {  // y from the top
        // The pointer leads into the picture's own buffer and holds only while that picture lives
        // and its pixels are not resized.
        return &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
    }
    // The atlas texture's pixels inside `region`, rows from the top.
    Picture ReadRegion(const UiAtlas::Region& region) {
        const int size = atlas_->Size();
        std::vector<uint8_t> page(static_cast<size_t>(size) * size * 4);
        glBindTexture(GL_TEXTURE_2D, atlas_->Texture());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // glGetTexImage returns the whole texture level, so the page is read in full and the
        // region is cut out below.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, page.data());
        Picture out;
        out.width = region.width;
        out.height = region.height;
        // Adding 0.5 rounds to the nearest texel: a product of 36.9999 becomes 37, where the cast
        // alone would give 36 and shift the region by one.
        int x0 = static_cast<int>(region.uvMin.x * size + 0.5f), y0 = static_cast<int>(region.uvMin.y * size + 0.5f);
        for (int y = 0; y < region.height; ++y)
            for (int x = 0; x < region.width; ++x)
                for (int c = 0; c < 4; ++c)
                    out.rgba.push_back(page[((static_cast<size_t>(y0 + y)) * size + x0 + x) * 4 + c]);
        return out;
    }

    static Window* window_;
    // Members are destroyed in reverse order, so pictures_ goes before the atlas it uses. All of
    // them go before TearDownTestSuite deletes the window and its context.
    std::unique_ptr<engine::Resources> resources_;
    std::unique_ptr<UiAtlas> atlas_;
    std::unique_ptr<PictureAtlas> pictures_;
    std::unique_ptr<PortraitRenderer> portraits_;
};

Window* Portraits::window_ = nullptr;

// Every skin in the content: a figure in the middle on a see-through background, many colours,
// and nothing like the painted placeholder of the same skin.
TEST_F(Portraits, EachSkinIsItsModelNotThePlaceholder) {
    auto characters = resources_->LoadAll<Character>("Characters");
    // Guards against an empty content folder, with which the loop would check nothing and the test
    // would pass.
    ASSERT_GE(characters.size(), 2u);
    std::set<std::vector<uint8_t>> distinct;
    for (auto& [name, character] : characters) {
        SCOPED_TRACE(name);
        ASSERT_NE(character, nullptr);
        std::optional<Picture> portrait = portraits_->RenderCharacter(*character, atlas_->Texture());
        ASSERT_TRUE(portrait);
        Save("portrait-" + character->label, *portrait);
        ASSERT_EQ(portrait->width, kSize);
        ASSERT_EQ(portrait->height, kSize);

        EXPECT_EQ(At(*portrait, 0, 0)[3], 0) << "the top-left corner shows background";
        EXPECT_EQ(At(*portrait, kSize - 1, 0)[3], 0) << "the top-right corner shows background";
        int opaque = 0;
        std::set<int> colours;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const uint8_t* p = At(*portrait, x, y);
                // Soft edge pixels are left out, so blending with the background adds neither to
                // the covered area nor to the count of colours.
                if (p[3] < 250) continue;
                ++opaque;
                // Keeps the top 5 bits of each channel, so tiny shading steps do not count as new
                // colours. For example (200, 100, 50) becomes 25, 12 and 6, packed as 25 * 1024 +
                // 12 * 32 + 6 = 25990.
                colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            }
        // The head and shoulders fill a good part of the picture, shaded, in several materials.
        EXPECT_GT(opaque, kSize * kSize / 5);
        // The upper limit catches a figure so close that it leaves hardly any background.
        EXPECT_LT(opaque, kSize * kSize * 9 / 10);
        EXPECT_GT(colours.size(), 20u);
        EXPECT_EQ(At(*portrait, kSize / 2, kSize / 2)[3], 255) << "the middle is the figure";

        std::optional<Picture> placeholder = PictureFactory::Make("Skins/" + character->label);
        ASSERT_TRUE(placeholder);
        // The loop below reads both buffers with one index, so their sizes must match first.
        ASSERT_EQ(placeholder->rgba.size(), portrait->rgba.size());
        long difference = 0;
        for (size_t i = 0; i < portrait->rgba.size(); ++i) difference += std::abs(portrait->rgba[i] - placeholder->rgba[i]);
        // The sum runs over four channels but is divided by the number of pixels, so the limit of
        // 60 means about 15 per channel.
        EXPECT_GT(difference / static_cast<long>(kSize * kSize), 60) << "mean per-pixel difference from the placeholder";
        distinct.insert(portrait->rgba);
    }
    // The set merges identical portraits, so two skins with the same pixels make it smaller than
    // the number of characters.
    EXPECT_EQ(distinct.size(), characters.size()) << "every skin looks different";
}

// A provided picture replaces the painted one under both spellings of its id, also when the
// painted one was already in the atlas.
TEST_F(Portraits, ProvidedPortraitReplacesThePaintedOneInTheAtlas) {
    auto* character = resources_->Load<Character>("Characters/Character0");
    ASSERT_NE(character, nullptr);
    // Looking the sprite up first puts the painted picture into the atlas; without this the
    // replacement of an uploaded picture would go untested.
    ASSERT_NE(pictures_->Find(character->sprite), nullptr);  // the placeholder, uploaded
    std::optional<Picture> portrait = portraits_->RenderCharacter(*character, atlas_->Texture());
    ASSERT_TRUE(portrait);
    pictures_->Provide(character->sprite, *portrait);
    // The sprite's id and the same id without its prefix must lead to the same provided picture.
    for (const std::string& id : {character->sprite, std::string(PictureFactory::StripPrefix(character->sprite))}) {
        SCOPED_TRACE(id);
        const PictureAtlas::Entry* entry = pictures_->Find(id);
        ASSERT_NE(entry, nullptr);
        Picture shown = ReadRegion(entry->region);
        EXPECT_EQ(shown.rgba, portrait->rgba);
    }
    // Kept across a cleared atlas page.
    atlas_->Clear();
    // Looked up again because clearing the page makes the earlier region worthless. The pixels
    // must come from the provided portrait, not from a newly painted placeholder.
    const PictureAtlas::Entry* entry = pictures_->Find(character->sprite);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ReadRegion(entry->region).rgba, portrait->rgba);
}

// The window's renderer makes the portraits once its first frame is on screen (before the
// second) when the game's content is loaded, and leaves them alone without it.
TEST_F(Portraits, RendererMakesThemAfterItsFirstFrameOnlyWithContent) {
    {
        Renderer renderer;
        ASSERT_TRUE(renderer.Valid());
        engine::Engine bare;
        renderer.Draw(bare, 216, 466, window_->GameArea(), 1.0f);
        // The second draw is the one that would make the portraits, so a single frame would prove
        // nothing about the case without content.
        renderer.Draw(bare, 216, 466, window_->GameArea(), 1.0f);
        EXPECT_FALSE(engine::Log::Contains("skin portraits"));
    }
    Renderer renderer;
    engine::Engine engine;
    // Setting the content root is what separates this engine from the bare one above.
    engine.GetSystem<engine::Resources>().SetRoot(KUJI_CONTENT_DIR);
    renderer.Draw(engine, 216, 466, window_->GameArea(), 1.0f);
    EXPECT_FALSE(engine::Log::Contains("skin portraits")) << "the first frame does not wait for them";
    renderer.Draw(engine, 216, 466, window_->GameArea(), 1.0f);
    // The 5 is the number of skins in the content folder, so adding or removing a skin changes the
    // expected message.
    EXPECT_TRUE(engine::Log::Contains("skin portraits: 5 rendered from the models"));
    // Contains would still find the message of the second frame, so the log is emptied before the
    // third.
    engine::Log::Clear();
    renderer.Draw(engine, 216, 466, window_->GameArea(), 1.0f);
    EXPECT_FALSE(engine::Log::Contains("skin portraits")) << "rendered once, not every frame";
}

TEST(PortraitDownsample, AveragesBlocksWeightingColourByAlpha) {
    struct Case {
        const char* what;
        std::vector<uint8_t> block;  // 2 x 2 RGBA
        std::vector<uint8_t> expected;
    };
    // In the first block red is (200 + 100 + 200 + 100) / 4 = 150. In the second, two clear pixels
    // have no weight: red stays 255 where a plain mean would darken it to about 128, and alpha is
    // 510 / 4 = 127.5, rounded to 128. The third has no alpha at all to divide by and must give
    // zeros.
    const Case cases[] = {
        {"opaque block: plain mean", {200, 0, 0, 255, 100, 0, 0, 255, 200, 100, 0, 255, 100, 100, 0, 255}, {150, 50, 0, 255}},
        {"edge on the background: the colour keeps its brightness",
         {255, 40, 0, 255, 0, 0, 0, 0, 255, 40, 0, 255, 0, 0, 0, 0},
         {255, 40, 0, 128}},
        {"all background", std::vector<uint8_t>(16, 0), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PortraitRenderer::Downsample(c.block, 2, 2, 2), c.expected);
    }
}

TEST(PortraitView, FramesTheUpperHalfFromInFront) {
    // A box 1.8 high standing on y = 0, so its middle is at 0.9, the limit used for the upper half
    // below.
    engine::Bounds figure = engine::Bounds::FromMinMax({-0.5f, 0.0f, -0.3f}, {0.5f, 1.8f, 0.3f});
    PortraitRenderer::View view = PortraitRenderer::HeadAndShoulders(figure, {0, 0, 1});
    EXPECT_GT(view.eye.z, figure.Max().z) << "in front of the face";
    EXPECT_GT(view.target.y, 0.9f) << "looking at the upper half";
    EXPECT_LT(view.target.y, 1.8f);
    // The head's top is inside the view, the feet are not.
    float halfView = std::tan(glm::radians(view.fieldOfViewDegrees * 0.5f));
    // Tests the vertical angle alone; a point far off to the side would still count as in view.
    auto inView = [&](engine::Vec3 p) {
        engine::Vec3 along = glm::normalize(view.target - view.eye);
        engine::Vec3 d = p - view.eye;
        float depth = glm::dot(d, along);
        // The inner cross product gives the camera's right and the outer one its own up, which
        // tilts with the view. This needs a view direction that is not straight up or down.
        float up = glm::dot(d, glm::normalize(glm::cross(glm::cross(along, {0, 1, 0}), along))) ;
        // up / depth is the tangent of the point's angle from the view axis, so it can be compared
        // with the tangent of half the field of view.
        return std::abs(up / depth) < halfView;
    };
    EXPECT_TRUE(inView({0, 1.8f, 0.3f}));
    EXPECT_FALSE(inView({0, 0.0f, 0.3f}));
}

}  // namespace
}  // namespace kuji::app
