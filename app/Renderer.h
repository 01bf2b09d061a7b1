#pragma once
#include <memory>
#include <vector>

#include "app/DebugOverlay.h"
#include "app/FrameStats.h"
#include "app/UiRenderer.h"
#include "app/WindowLayout.h"
#include "engine/ui/UiDrawItem.h"

namespace engine {
class Engine;
}

namespace kuji::app {

class PictureAtlas;
class PortraitRenderer;
class SceneRenderer;
class SpriteBatch;
class TextRenderer;
class UiAtlas;

// Draws one frame of the engine's scene and UI into the current GL context: the 3D view, then
// the screen UI in rect order, then the debug overlay; bars around the game area.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Valid() const;
    void Draw(engine::Engine& engine, int drawableWidth, int drawableHeight, const PixelRect& area, float pixelRatio);

    DebugOverlay& Overlay() { return overlay_; }
    const FrameStats& Stats() const { return stats_; }

private:
    // Once, before the second frame: skin portraits from the character models.
    void RenderPortraits(engine::Engine& engine);
    void DrawScreenUi();
    void DrawTouches(engine::Engine& engine, const PixelRect& area, float pixelRatio);

    std::unique_ptr<UiAtlas> atlas_;
    std::unique_ptr<PictureAtlas> pictures_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SpriteBatch> batch_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<PortraitRenderer> portraits_;
    bool portraitsDone_ = false;
    int framesDrawn_ = 0;
    DebugOverlay overlay_;
    FrameStats stats_;
    engine::UiDrawList drawList_;
    std::vector<UiRenderer::Vertex> uiVertices_;
    std::vector<UiRenderer::Vertex> worldUiVertices_;
};

}  // namespace kuji::app
