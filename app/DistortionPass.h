#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "app/GlShader.h"
#include "app/GlTexture.h"
#include "app/MeshPass.h"
#include "app/WindowLayout.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"

namespace kuji::app {

struct SceneEnvironment;

// Screen-space distortion ("Effects/DistortNormal"): a mesh that shows the frame drawn so far
// behind it, each pixel fetched from a place moved by a normal pattern. The pattern is the
// material's picture when it names one, else a built-in ring ripple; the move grows with
// `_Intensity` and with the mesh's size on screen, normals shorter than `_Threshold` leave the
// frame as it is, and `_Color` tints the ripple by its alpha.
class DistortionPass {
public:
    struct Settings {
        float intensity = 0.0f;
        float threshold = 0.0f;
        engine::Color tint{1.0f, 1.0f, 1.0f, 0.0f};
        // Picture rectangle of the pattern in the atlas (as MeshPass::Instance); zero extent:
        // the built-in ripple.
        engine::Vec4 pictureRect{0.0f};
    };
    // Screen shift, in the mesh's own height on screen, of a full-length normal at intensity 1.
    static constexpr float kShiftPerIntensity = 0.1f;
    static constexpr int kRippleSize = 128;

    DistortionPass();
    ~DistortionPass();
    DistortionPass(const DistortionPass&) = delete;
    DistortionPass& operator=(const DistortionPass&) = delete;

    bool Valid() const { return shader_.Valid(); }
    // Copies the part of the frame under `bounds` (in `viewport`, window pixels) and draws the
    // mesh over it. Depth tested, not written.
    void Draw(MeshPass& meshes, const engine::MeshShape& shape, const MeshPass::Instance& instance, const Settings& settings,
              const engine::Bounds& bounds, const PixelRect& viewport, const SceneEnvironment& environment,
              GLuint atlasTexture);

    // The built-in pattern: RGB a normal (0.5 is flat), alpha how much of the ripple is there.
    static std::vector<uint8_t> RipplePattern(int size);

private:
    void EnsureCopyTexture(int width, int height);
    void EnsureRipple();

    GlShader shader_;
    GlTexture ripple_;
    GLuint copy_ = 0;
    int copyWidth_ = 0;
    int copyHeight_ = 0;
};

}  // namespace kuji::app
