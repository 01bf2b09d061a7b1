// Drawing checked by its pixels: a real window and GL context (run under Xvfb with Mesa's
// software renderer), small scenes, and the colours where things should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GlShader.h"
#include "app/LaunchOptions.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "app/Window.h"
#include "tests/app/TestWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace kuji::app {
namespace {

using engine::Color;
using engine::Vec3;

// Channels are held as int, so sums and differences of bytes cannot wrap. Brightness runs from 0
// to 765 (255 times 3), the scale behind limits such as 760 for almost pure white.
struct Rgb {
    int r, g, b;
    int Brightness() const { return r + g + b; }
};

// Window and renderer are static and live for the whole suite, since they hang on one GL context.
// The engine, the pixels and the frame counter are plain members: gtest builds a new fixture
// object for each test, so no scene carries over into the next one.
class AppRender : public testing::Test {
protected:
    static constexpr int kWidth = 216;
    static constexpr int kHeight = 466;

    // The renderer is made only once a window exists, because its GL calls need the window's
    // context. Without a window both pointers stay null and SetUp reports it.
    static void SetUpTestSuite() {
        engine::Log::SetEcho(false);
        window_ = OpenTestWindow(kWidth, kHeight);
        if (window_) renderer_ = new Renderer();
    }
    // The renderer goes first, while the window's context still exists. The pointers are then set
    // to null because AppRenderUi inherits these statics and runs this pair again for its own
    // suite.
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
        engine::Log::SetEcho(true);
    }

    // The window check has to come first: without a window renderer_ is null too, and the fatal
    // assertion leaves before it is dereferenced. A failure here also skips the test body.
    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "no window: run this test under run_under_xvfb.sh";
        ASSERT_TRUE(renderer_->Valid());
        // Tests read pixels by window coordinates, so one window unit must be one drawable pixel;
        // a scaled display would shift each probe.
        ASSERT_EQ(window_->DrawableSize().width, kWidth);
        // A fixed seed makes random content repeat from run to run, and the cleared log lets
        // Log::Contains see only lines of the current test.
        engine::Random::Seed(7);
        engine::Log::Clear();
        engine::Screen::SetSize(kWidth, kHeight);
        engine::Camera::SetScreenSize(kWidth, kHeight);
    }

    // The up vector must not be parallel to the view direction. A camera looking straight down, as
    // in the blob shadow test, therefore passes {0, 0, 1} instead of the default.
    engine::Camera* MakeCamera(Vec3 position, Vec3 target, Vec3 up = {0, 1, 0}) {
        engine::Node* node = engine_.GetScene().CreateNode("Camera");
        node->SetPosition(position);
        node->LookAt(target, up);
        auto* camera = node->AddComponent<engine::Camera>();
        camera->backgroundColor = Color::black;
        return camera;
    }

    engine::MeshRenderer* Mesh(engine::MeshKind kind, Vec3 size, Vec3 position, Color color, const char* shader = "Unlit/Color",
                               engine::Node* parent = nullptr) {
        engine::Node* node = engine_.GetScene().CreateNode("Mesh", parent);
        node->SetPosition(position);
        auto* renderer = node->AddComponent<engine::MeshRenderer>();
        renderer->SetPrimitive(kind);
        renderer->SetSize(size);
        // Each call makes its own material, so a test can change one mesh's colour or floats
        // without touching the others.
        auto material = std::make_shared<engine::Material>(shader);
        material->SetMainColor(color);
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    // A black wall behind everything (the sky has a gradient; tests want a plain background).
    void Backdrop(float distance = 20.0f) { Mesh(engine::MeshKind::Quad, {200, 200, 1}, {0, 0, distance}, Color::black); }

    // Steps the engine and draws one frame; the pixels stay readable through At().
    void Frame(int steps = 1) {
        // Stepping comes before drawing, so changes a test makes to nodes and components are in
        // the scene when it is drawn. However many steps are asked for, there is one draw.
        for (int i = 0; i < steps; ++i) engine_.Step(1.0f / 60.0f);
        renderer_->Draw(engine_, kWidth, kHeight, window_->GameArea(), 1.0f);
        // The back buffer is read right after drawing and without a swap, since its contents are
        // undefined once swapped. The new pixels replace the old ones, so a test comparing two
        // frames must copy its samples before the next call.
        pixels_ = Screenshot::ReadBackBuffer(kWidth, kHeight);
        // KUJI_RENDER_TEST_DUMP=folder keeps every frame for a look.
        if (const char* folder = std::getenv("KUJI_RENDER_TEST_DUMP")) {
            const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
            // The counter starts at 0 in each test and advances only while dumping; the test's
            // name keeps the files of different tests apart.
            Screenshot::WritePng(std::string(folder) + "/" + test->name() + "-" + std::to_string(frame_++) + ".png", kWidth,
                                 kHeight, pixels_);
        }
    }
    // x from the left, y from the bottom (screen convention).
    Rgb At(int x, int y) const {
        // A fatal assertion cannot be used in a function that returns a value. The expectation
        // records the failure and goes on, so the clamping below is what keeps the index inside
        // the buffer.
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << x << ", " << y << " is off the window";
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        // Rows are stored from the top with four bytes per pixel, while y counts from the bottom.
        // For y = 0 the row is 465, so the pixel starts at byte (465 * 216 + x) * 4. The fourth
        // byte is left out of the result.
        const uint8_t* p = &pixels_[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Projects with the camera given and reads whatever was drawn at that pixel. If something
    // nearer covers the point, its colour comes back instead.
    Rgb AtWorld(const engine::Camera& camera, Vec3 world) const {
        Vec3 screen = camera.WorldToScreenPoint(world);
        return At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    static Window* window_;
    static Renderer* renderer_;
    engine::Engine engine_;
    std::vector<uint8_t> pixels_;
    int frame_ = 0;
};

Window* AppRender::window_ = nullptr;
Renderer* AppRender::renderer_ = nullptr;

// Both boxes are one unit deep and centred on z = 0, so the probes at z = -0.5 sit in the middle
// of the faces turned to the camera. The red one ignores the light; the white one is compared at
// two intensities.
TEST_F(AppRender, UnlitMeshesShowTheirColourAndLitOnesFollowTheLight) {
    engine::Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    Backdrop();
    Mesh(engine::MeshKind::Box, Vec3{1.0f}, {-1, 0, 0}, Color::red);
    Mesh(engine::MeshKind::Box, Vec3{1.0f}, {1, 0, 0}, Color::white, "Standard");
    engine::Node* sun = engine_.GetScene().CreateNode("Sun");
    sun->SetForward({0, 0, 1});  // shining straight onto the faces the camera sees
    auto* light = sun->AddComponent<engine::Light>();

    light->intensity = 1.0f;
    Frame();
    Rgb red = AtWorld(*camera, {-1, 0, -0.5f});
    EXPECT_GT(red.r, 250);
    EXPECT_LT(red.g + red.b, 10);
    // Kept as a copy, because the second Frame overwrites the pixels it came from.
    Rgb bright = AtWorld(*camera, {1, 0, -0.5f});
    EXPECT_EQ(At(2, 2).Brightness(), 0);

    light->intensity = 0.2f;
    Frame();
    Rgb dim = AtWorld(*camera, {1, 0, -0.5f});
    EXPECT_GT(bright.Brightness(), dim.Brightness() + 150);
    EXPECT_GT(dim.Brightness(), 60) << "ambient light keeps shaded sides visible";
}

// No Backdrop here: at distance 20 it would hide the far quad, and the fog colour comes from the
// sky behind.
TEST_F(AppRender, FarObjectsFadeTowardsTheHorizonColour) {
    engine::Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    // The far quad is 305 units from the eye and must lie in front of the far plane to be drawn.
    camera->farClipPlane = 1000.0f;
    Mesh(engine::MeshKind::Quad, {2, 2, 1}, {-1.2f, 0, 0}, Color::white);
    // 200 wide and centred on x = 100, it spans x from 0 to 200. That leaves the left side to the
    // near quad, while the probe at x = 2 falls on the far one.
    Mesh(engine::MeshKind::Quad, {200, 200, 1}, {100, 0, 300}, Color::white);
    Frame();
    EXPECT_GT(AtWorld(*camera, {-1.2f, 0, 0}).Brightness(), 760);
    Rgb far = AtWorld(*camera, {2, 0, 300});
    // Horizon of a black sky: 40% grey; the fog stops at 65%.
    EXPECT_NEAR(far.r, 255 * 0.35 + 102 * 0.65, 6);
}

// Seen from straight above, the ground is pure white, so anything clearly under 765 beside an
// object is its blob. The tagged and untagged spheres are mirror images at z = -2.5 and 2.5, which
// leaves the tag as the difference between them.
TEST_F(AppRender, BlobShadowsDarkenTheGroundUnderTaggedNodesAndOptedInMaterials) {
    engine::Camera* camera = MakeCamera({0, 6, 0}, {0, 0, 0}, {0, 0, 1});
    Mesh(engine::MeshKind::Plane, {40, 1, 40}, {0, 0, 0}, Color::white);
    engine::Node* enemy = engine_.GetScene().CreateNode("Enemy");
    enemy->SetTag("Enemy");
    enemy->SetPosition({0, 0, -2.5f});
    Mesh(engine::MeshKind::Sphere, Vec3{0.3f}, {0, 0.15f, -2.5f}, Color::blue, "Unlit/Color", enemy);
    Mesh(engine::MeshKind::Sphere, Vec3{0.3f}, {0, 0.15f, 2.5f}, Color::blue);  // untagged: no blob
    engine::MeshRenderer* opted = Mesh(engine::MeshKind::Box, Vec3{0.2f}, {0, 0.1f, 0}, Color::blue);
    // Opting in is a float on the material, with no tag needed. The box reaches only 0.1 from its
    // centre, so the probe at 0.3 reads ground and not the box.
    opted->GetMaterial()->SetFloat("_BlobShadow", 1.0f);
    Frame();

    EXPECT_LT(AtWorld(*camera, {0.2f, 0, -2.5f}).Brightness(), 700) << "just outside the tagged sphere";
    EXPECT_GT(AtWorld(*camera, {0.2f, 0, 2.5f}).Brightness(), 760) << "just outside the untagged sphere";
    EXPECT_LT(AtWorld(*camera, {0.3f, 0, 0}).Brightness(), 600) << "inside the opted-in radius";
    EXPECT_GT(AtWorld(*camera, {0.5f, 0, -1.25f}).Brightness(), 760) << "open ground";
}

TEST_F(AppRender, TheShakeOffsetMovesTheViewButNotTheCamera) {
    engine::Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    Backdrop();
    Mesh(engine::MeshKind::Box, Vec3{0.6f}, {0, 0, 0}, Color::red);
    Frame();
    EXPECT_GT(At(kWidth / 2, kHeight / 2).r, 250);
    // The offset applies to drawing only. The camera's own projection, which AtWorld uses, stays
    // where it was, and that is why the box is looked up at x = -1 below.
    camera->drawOffset = {1.0f, 0, 0};
    Frame();
    EXPECT_LT(At(kWidth / 2, kHeight / 2).r, 10) << "the eye moved right, so the box moved left";
    // Seen from one unit further right, the box sits where a point one unit left of it would.
    EXPECT_GT(AtWorld(*camera, {-1.0f, 0, 0}).r, 250);
    // The shake must not leak into the node, or game code reading the camera's position would see
    // it move.
    EXPECT_EQ(camera->GetNode()->Position(), (Vec3{0, 0, -5}));
}

TEST_F(AppRender, ParticlesAndLinesAreDrawn) {
    engine::Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    Backdrop();
    engine::Node* node = engine_.GetScene().CreateNode("Sparks");
    node->SetPosition({0, 1, 0});
    auto* system = node->AddComponent<engine::ParticleSystem>();
    // A point shape, no speed and a ten second lifetime keep all 20 particles stacked on the node
    // through the single step. With the rate at zero, Emit is the only source.
    system->shape = engine::ParticleShape::Point;
    system->startSpeed = 0.0f;
    system->startLifetime = 10.0f;
    system->startSize = 0.5f;
    system->startColor = Color::yellow;
    system->rateOverTime = 0.0f;
    system->Emit(20);
    auto* particles = node->AddComponent<engine::ParticleSystemRenderer>();
    particles->SetSharedMaterial(std::make_shared<engine::Material>("Particles/Additive"));

    engine::Node* lineNode = engine_.GetScene().CreateNode("Line");
    auto* line = lineNode->AddComponent<engine::LineRenderer>();
    line->SetPositions({{-3, -1, 0}, {3, -1, 0}});
    line->startWidth = line->endWidth = 0.2f;
    line->startColor = line->endColor = Color::green;
    line->SetSharedMaterial(std::make_shared<engine::Material>("Unlit/Color"));
    Frame();

    Rgb spark = AtWorld(*camera, {0, 1, 0});
    EXPECT_GT(spark.r, 200);
    EXPECT_GT(spark.g, 200);
    // Additive drawing sums the stacked particles, which lifts red and green towards full while
    // yellow adds next to no blue.
    EXPECT_LT(spark.b, spark.r / 2) << "yellow, added up";
    for (float x : {-1.0f, 0.0f, 1.0f}) {
        Rgb onLine = AtWorld(*camera, {x, -1, 0});
        EXPECT_GT(onLine.g, 200) << x;
        EXPECT_LT(onLine.r + onLine.b, 20) << x;
    }
    // A width of 0.2 around y = -1 covers -1.1 to -0.9, so the probe at -1.5 must see the black
    // backdrop.
    EXPECT_EQ(AtWorld(*camera, {0, -1.5f, 0}).Brightness(), 0) << "the line is only as wide as asked";
}

// The ripple quad stands at z = 0 in front of stripes at z = 2 that run from x = -3 to 3. Frames
// with intensity 0 and 1 are compared: the mesh is drawn in both, so a difference comes from the
// displacement and not from its presence.
TEST_F(AppRender, DistortionMovesTheFrameBehindByItsIntensityAndDoesNotTintIt) {
    engine::Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    // Vertical stripes, red and green, a quarter of a unit wide.
    for (int i = -12; i < 12; ++i)
        Mesh(engine::MeshKind::Quad, {0.25f, 8, 1}, {i * 0.25f + 0.125f, 0, 2}, i % 2 == 0 ? Color::red : Color::green);
    engine::MeshRenderer* ripple = Mesh(engine::MeshKind::Quad, {3, 3, 1}, {0, 0, 0}, Color::white);
    auto material = std::make_shared<engine::Material>("Effects/DistortNormal");
    // With alpha 0 the colour adds no tint, which lets the blue check below prove that the ring
    // shows only the stripes. The last part of the test raises alpha to 1.
    material->SetColor("_Color", Color{1, 1, 1, 0});
    material->SetFloat("_Threshold", 0.1f);
    ripple->SetSharedMaterial(material);
    // Reads the latest frame at the time of the call, one sample per window column, and returns a
    // copy that outlives the next Frame.
    auto row = [&](float y) {
        std::vector<Rgb> pixels;
        int screenY = static_cast<int>(camera->WorldToScreenPoint({0, y, 0}).y);
        for (int x = 0; x < kWidth; ++x) pixels.push_back(At(x, screenY));
        return pixels;
    };
    auto moved = [](const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        int count = 0;
        // The comparison binds tighter than +=, so each pixel adds 0 or 1. A stripe edge passing
        // over a pixel turns red into green, a change of about 510, while small blending
        // differences stay under 100.
        for (size_t i = 0; i < a.size(); ++i) count += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) > 100;
        return count;
    };

    material->SetFloat("_Intensity", 0.0f);
    Frame();
    std::vector<Rgb> still = row(1.05f);       // across the ring, above the centre
    // The quad is 3 high and ends at y = 1.5, so 1.8 lies outside it while 1.05 lies within.
    std::vector<Rgb> stillOutside = row(1.8f);  // above the quad
    Rgb stillCentre[3] = {AtWorld(*camera, {-0.2f, 0, 0}), AtWorld(*camera, {0, 0.1f, 0}), AtWorld(*camera, {0.2f, -0.1f, 0})};
    material->SetFloat("_Intensity", 1.0f);
    Frame();
    std::vector<Rgb> rippled = row(1.05f);
    EXPECT_GT(moved(still, rippled), 10) << "stripes under the ring move";
    EXPECT_EQ(moved(stillOutside, row(1.8f)), 0) << "outside the mesh the frame stays";
    Rgb centre[3] = {AtWorld(*camera, {-0.2f, 0, 0}), AtWorld(*camera, {0, 0.1f, 0}), AtWorld(*camera, {0.2f, -0.1f, 0})};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(centre[i].r, stillCentre[i].r) << "the flat centre stays, point " << i;
    for (const Rgb& p : rippled) EXPECT_LT(p.b, 20) << "the frame behind, not a colour of its own";
    // One mesh with a distortion material must count as one distortion in the last frame.
    EXPECT_EQ(renderer_->Stats().distortions, 1);

    material->SetColor("_Color", Color{0, 0, 1, 1});
    Frame();
    EXPECT_GT(AtWorld(*camera, {0, 1.05f, 0}).b, 100) << "the tint follows the ring";
    EXPECT_LT(AtWorld(*camera, {0, 0, 0}).b, 20) << "and leaves the flat centre";
}

// Builds UI scenes on the same window and engine set-up. Images made later cover earlier ones, so
// the tests lay a black full-screen image first to get a known background.
class AppRenderUi : public AppRender {
protected:
    engine::Node* Canvas() {
        engine::Node* root = engine_.GetScene().CreateNode("Canvas");
        root->AddComponent<engine::Canvas>();
        return root;
    }
    engine::Image* FullScreenImage(engine::Node* canvas, Color color, const char* sprite = "") {
        engine::Node* node = engine_.GetScene().CreateNode("Image", canvas);
        node->AddComponent<engine::UiRect>()->StretchToParent();
        auto* image = node->AddComponent<engine::Image>();
        image->color = color;
        image->sprite = sprite;
        return image;
    }
};

TEST_F(AppRenderUi, FillsShowTheRightPart) {
    engine::Node* canvas = Canvas();
    FullScreenImage(canvas, Color::black);
    engine::Image* image = FullScreenImage(canvas, Color::blue);
    image->fillMethod = engine::FillMethod::Horizontal;
    image->SetFillAmount(0.5f);
    Frame();
    // Half of 216 columns is filled, up to 108. The probes at 54 and 162 lie in the middle of
    // either half, well away from the edge.
    EXPECT_GT(At(kWidth / 4, kHeight / 2).b, 250);
    EXPECT_LT(At(kWidth * 3 / 4, kHeight / 2).b, 150) << "the right half stays unfilled";

    // A quarter turn clockwise from the top: the upper-right quarter.
    image->fillMethod = engine::FillMethod::Radial360;
    // Origin 2 puts the start of the sweep at the top, and 0.25 of a full circle is 90 degrees.
    // The upper-left probe would catch a sweep turning the wrong way, the lower-right one a sweep
    // starting at the right side.
    image->fillOrigin = 2;
    image->fillClockwise = true;
    image->SetFillAmount(0.25f);
    Frame();
    EXPECT_GT(At(kWidth * 3 / 4, kHeight * 3 / 4).b, 250);
    EXPECT_LT(At(kWidth / 4, kHeight * 3 / 4).b, 150);
    EXPECT_LT(At(kWidth * 3 / 4, kHeight / 4).b, 150);
}

TEST_F(AppRenderUi, PicturesDrawAndUnknownOnesFallBackToAPlainRectangle) {
    engine::Node* canvas = Canvas();
    FullScreenImage(canvas, Color::black);
    engine::Image* coin = FullScreenImage(canvas, Color::white, "Pictures/Coin");
    // In a window 216 wide and 466 high a square picture shrinks to 216 by 216 in the middle,
    // about rows 125 to 341. Row 5 therefore still shows the black image.
    coin->preserveAspect = true;
    Frame();
    Rgb middle = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, 200) << "the coin is golden";
    EXPECT_LT(middle.b, middle.r);
    EXPECT_EQ(At(kWidth / 2, 5).Brightness(), 0) << "a square picture keeps its aspect in a tall rectangle";

    coin->sprite = "Pictures/NoSuchThing";
    coin->color = Color::green;
    Frame(2);
    // Row 5 was black under the coin. Green there shows that the fallback fills the whole
    // rectangle although preserveAspect is still set.
    Rgb plain = At(kWidth / 2, 5);
    EXPECT_GT(plain.g, 250);
    EXPECT_TRUE(engine::Log::Contains("picture \"Pictures/NoSuchThing\": no such picture"));
    int warnings = 0;
    // Counts every log line naming the sprite, since Contains alone could not tell one warning
    // from several. SetUp cleared the log, so earlier tests add nothing.
    for (const engine::Log::Line& line : engine::Log::Lines()) warnings += line.text.find("NoSuchThing") != std::string::npos;
    EXPECT_EQ(warnings, 1) << "logged once, not every frame";
}

TEST_F(AppRenderUi, TextsDrawLatinAndCjkGlyphsInsideTheirRectangle) {
    engine::Node* canvas = Canvas();
    FullScreenImage(canvas, Color::black);
    // Places a text in a band across the full width, from top - 0.2 to top as shares of the canvas
    // height. With sizeDelta zero the anchors alone decide the rectangle.
    auto textIn = [&](const char* content, float top) {
        engine::Node* node = engine_.GetScene().CreateNode("Text", canvas);
        auto* rect = node->AddComponent<engine::UiRect>();
        rect->anchorMin = {0, top - 0.2f};
        rect->anchorMax = {1, top};
        rect->sizeDelta = {0, 0};
        auto* text = node->AddComponent<engine::Text>();
        text->text = content;
        text->fontSize = 200;
        return text;
    };
    textIn("Next", 0.9f);
    textIn("不谢谢", 0.4f);
    Frame();
    // Counts pixels brighter than 300 of 765, which leaves out the faint edges of smoothed glyphs.
    // Shares become rows by truncation: 0.7 to 0.9 reads rows 326 to 418.
    auto litPixels = [&](float bottom, float top) {
        int count = 0;
        for (int y = static_cast<int>(bottom * kHeight); y < static_cast<int>(top * kHeight); ++y)
            for (int x = 0; x < kWidth; ++x) count += At(x, y).Brightness() > 300;
        return count;
    };
    EXPECT_GT(litPixels(0.7f, 0.9f), 300);
    EXPECT_GT(litPixels(0.2f, 0.4f), 300);
    // The bands end at 0.4 and begin at 0.7, so this range keeps a margin of 0.05 to each.
    EXPECT_EQ(litPixels(0.45f, 0.65f), 0) << "nothing between the two texts";
    EXPECT_FALSE(engine::Log::Contains("cannot open font"));
}

TEST_F(AppRenderUi, AFullAtlasStartsOverAndKeepsDrawing) {
    engine::Node* canvas = Canvas();
    FullScreenImage(canvas, Color::black);
    engine::Node* node = engine_.GetScene().CreateNode("Text", canvas);
    auto* box = node->AddComponent<engine::UiRect>();
    // A box far larger than the window, so that no size is shrunk to fit it.
    box->sizeDelta = {40000, 40000};
    auto* text = node->AddComponent<engine::Text>();
    text->text = "Wq@#%&";
    // Every size rasterises its own glyphs: far more than one atlas page holds.
    for (int size = 300; size <= 1400; size += 10) {
        text->fontSize = size;
        Frame();
    }
    EXPECT_TRUE(engine::Log::Contains("ui atlas: growing to 2048 x 2048")) << "the small first page grows once";
    EXPECT_TRUE(engine::Log::Contains("ui atlas full"));
    // The oversized box has done its work; from here the text has to fit the window again.
    box->StretchToParent();
    engine::Image* coin = FullScreenImage(canvas, Color::white, "Pictures/Coin");
    coin->preserveAspect = true;
    text->fontSize = 300;
    text->text = "OK";
    Frame(2);
    // Row 173 lies inside the coin's square, which covers about rows 125 to 341.
    EXPECT_GT(At(kWidth / 2, kHeight / 2 - 60).r, 200) << "the coin was painted again on the fresh page";
    int lit = 0;
    for (int y = kHeight / 2 + 60; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) lit += At(x, y).Brightness() > 600;
    // The rows counted include the top of the coin, but its gold stays under the limit of 600;
    // only near-white pixels such as glyphs would count.
    EXPECT_EQ(lit, 0) << "no stale glyphs above the coin";
}

// Programs are compiled at their first use; a broken one fails there, once, with its name in the
// log, and is no longer valid.
TEST_F(AppRender, DefinedProgramsAreBuiltAtTheirFirstUseAndABrokenOneReportsItself) {
    const char* vertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
    const char* fragment = "#version 330 core\nuniform vec4 uTint;\nout vec4 c;\nvoid main() { c = uTint; }\n";
    GlShader good;
    // Define only keeps the sources, so Valid means "not known to be broken" until the first use,
    // while Built tells whether a program exists.
    good.Define("good", vertex, fragment);
    EXPECT_TRUE(good.Valid());
    EXPECT_FALSE(good.Built());
    EXPECT_GE(good.Uniform("uTint"), 0);  // asking for a uniform builds it too
    EXPECT_TRUE(good.Built());

    GlShader broken;
    // The name undefinedThing is never declared, so compiling fails in the fragment stage, which
    // the log line below names.
    broken.Define("broken", vertex, "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedThing; }\n");
    EXPECT_TRUE(broken.Valid());
    EXPECT_FALSE(engine::Log::Contains("shader broken"));
    broken.Use();
    EXPECT_FALSE(broken.Valid());
    EXPECT_FALSE(broken.Built());
    EXPECT_TRUE(engine::Log::Contains("shader broken (fragment)"));
    // Emptied so that a second report would show: the next Use must neither compile nor log again.
    engine::Log::Clear();
    broken.Use();  // not tried again
    EXPECT_FALSE(engine::Log::Contains("shader broken"));
    // Leaves no program bound in the context that the suite's tests share.
    glUseProgram(0);

    // Without a Define there is nothing to build, so a fresh shader is not valid.
    GlShader never;
    EXPECT_FALSE(never.Valid());
}

}  // namespace
}  // namespace kuji::app
