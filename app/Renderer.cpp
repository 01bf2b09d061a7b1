/*
 * Draws a frame in a fixed order: clear the window to black, build the UI lists, draw the 3D scene
 * with the world-space UI, then the screen UI, touch rings and debug overlay in one sprite batch.
 * The clear covers the whole window, while the scissor box then keeps drawing inside the game
 * area, so the bars around it stay black. Portraits, scene, text and UI share one atlas. The
 * portraits are made at the start of the second call to Draw.
 */
#include "app/Renderer.h"

#include <epoxy/gl.h>

#include "app/PictureAtlas.h"
#include "app/PortraitRenderer.h"
#include "app/SceneRenderer.h"
#include "app/SpriteBatch.h"
#include "app/TextRenderer.h"
#include "app/UiAtlas.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/UiSystem.h"

namespace kuji::app {

// Several parts take references to the atlas, pictures and text, so those must be declared before
// them: members are built in declaration order and destroyed in reverse.
Renderer::Renderer()
    : atlas_(std::make_unique<UiAtlas>()),
      pictures_(std::make_unique<PictureAtlas>(*atlas_)),
      text_(std::make_unique<TextRenderer>(*atlas_)),
      batch_(std::make_unique<SpriteBatch>()),
      ui_(std::make_unique<UiRenderer>(*atlas_, *pictures_, *text_)),
      scene_(std::make_unique<SceneRenderer>(*atlas_, *pictures_)) {}

// Defined here because the header forward-declares several of the types that the unique_ptrs
// delete.
Renderer::~Renderer() = default;

bool Renderer::Valid() const { return batch_->Valid() && scene_->Valid(); }

void Renderer::Draw(engine::Engine& engine, int drawableWidth, int drawableHeight, const PixelRect& area, float pixelRatio) {
    // After the first frame: the window shows something sooner, and the painted stand-ins are
    // up for one frame only.
    if (framesDrawn_++ > 0) RenderPortraits(engine);
    stats_.ResetCounts();
    stats_.nodes = engine.GetScene().NodeCount();

    // Viewport, scissor and clear colour are set anew, since drawing portraits changes them.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, area.y, area.width, area.height);
    // Fills both lists at once: the scene draws the world part, DrawScreenUi the screen part.
    engine.GetSystem<engine::UiSystem>().BuildDrawList(drawList_);
    worldUiVertices_.clear();
    ui_->Build(drawList_.world, worldUiVertices_, &stats_);
    scene_->Draw(engine, area, worldUiVertices_, stats_);

    glViewport(area.x, area.y, area.width, area.height);
    glScissor(area.x, area.y, area.width, area.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors, so half-transparent UI over an opaque pixel leaves it opaque: 0.5
    // + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    batch_->Begin(area.width, area.height, &stats_);
    DrawScreenUi();
    DrawTouches(engine, area, pixelRatio);
    batch_->Flush();
    overlay_.Draw(*batch_, *text_, *atlas_, stats_, area.width, area.height, pixelRatio);
    batch_->End();
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::RenderPortraits(engine::Engine& engine) {
    if (portraitsDone_) return;
    // Set before the work, so a run without resources or with a failed framebuffer is not tried
    // again in later frames.
    portraitsDone_ = true;
    // Only the game's own content: a run without it (the demo, tests) keeps the painted ones.
    engine::Resources* resources = engine.FindSystem<engine::Resources>();
    if (!resources) return;
    portraits_ = std::make_unique<PortraitRenderer>();
    int made = portraits_->RenderCharacters(*resources, *pictures_, atlas_->Texture());
    if (made > 0) engine::Log::Info("skin portraits: " + std::to_string(made) + " rendered from the models");
    portraits_.reset();  // drawn once; the pictures live on in the atlas
}

void Renderer::DrawScreenUi() {
    uiVertices_.clear();
    ui_->Build(drawList_.screen, uiVertices_, &stats_);
    std::vector<SpriteBatch::Vertex> flat;
    flat.reserve(uiVertices_.size());
    for (const UiRenderer::Vertex& v : uiVertices_)
        flat.push_back(SpriteBatch::MakeVertex({v.position.x, v.position.y}, v.uv, v.color));
    batch_->Triangles(atlas_->Texture(), flat.data(), flat.size());
}

void Renderer::DrawTouches(engine::Engine& engine, const PixelRect& area, float pixelRatio) {
    engine::InputSystem* input = engine.FindSystem<engine::InputSystem>();
    if (!input || !input->showTouches || input->HeldPointerCount() == 0) return;
    const PictureAtlas::Entry* ring = pictures_->Find("Ring");
    if (!ring) return;
    // At a pixel ratio of 2 the ring's half-width is 36 pixels.
    float radius = 18.0f * pixelRatio;
    for (int id = 0; id < 10; ++id) {
        if (!input->PointerHeld(id)) continue;
        engine::Vec2 p = input->PointerPosition(id);
        engine::Vec2 corners[4] = {p + engine::Vec2{-radius, -radius}, p + engine::Vec2{radius, -radius},
                                   p + engine::Vec2{radius, radius}, p + engine::Vec2{-radius, radius}};
        batch_->Quad(atlas_->Texture(), corners, {1.0f, 1.0f, 1.0f, 0.55f}, ring->region.uvMin, ring->region.uvMax);
    }
    (void)area;
}

}  // namespace kuji::app
