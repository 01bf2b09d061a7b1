#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/MeshPass.h"
#include "app/PictureFactory.h"
#include "app/SceneEnvironment.h"
#include "engine/math/Bounds.h"

namespace engine {
class Node;
class Resources;
}  // namespace engine

namespace kuji {
class Character;
}

namespace kuji::app {

class PictureAtlas;

// Skin portraits drawn from the character models: a head-and-shoulders view from the front,
// softly lit, on a transparent background, rendered offscreen and read back as pictures.
//
// The templates are walked in place (their world transforms, active nodes and enabled
// renderers only) instead of being instantiated: a copy would wake the game's scripts, join the
// physics and sound systems and touch the scene, all to be destroyed a moment later.
class PortraitRenderer {
public:
    static constexpr int kSize = 128;       // the picture's width and height
    static constexpr int kSupersample = 3;  // drawn this many times larger, then averaged down

    struct View {
        engine::Vec3 eye{0.0f};
        engine::Vec3 target{0.0f};
        float fieldOfViewDegrees = 30.0f;
    };

    PortraitRenderer();
    ~PortraitRenderer();
    PortraitRenderer(const PortraitRenderer&) = delete;
    PortraitRenderer& operator=(const PortraitRenderer&) = delete;

    bool Valid() const { return framebuffer_ != 0 && meshes_.Valid(); }
    // The portrait of a template (its root), leaving out the subtrees in `skipped`; empty when
    // nothing in it is drawn. `atlasTexture` serves material pictures; leaves framebuffer 0 bound.
    std::optional<Picture> Render(const engine::Node& root, GLuint atlasTexture, const std::vector<const engine::Node*>& skipped = {});
    // A character's portrait: its body, without the effect points (power placeholders, boost
    // flames, the ultimate's shock ring) that hang in its template.
    std::optional<Picture> RenderCharacter(const Character& character, GLuint atlasTexture);
    // Renders every template in "Characters" that has a skin picture id and hands the portraits
    // to `pictures` under that id. Returns how many were made.
    int RenderCharacters(engine::Resources& resources, PictureAtlas& pictures, GLuint atlasTexture);

    // Where the camera stands for a model whose drawn box is `model`, facing `forward`.
    static View HeadAndShoulders(const engine::Bounds& model, const engine::Vec3& forward);
    // Averages `factor` x `factor` blocks of straight-alpha RGBA (rows in any order), weighting
    // colour by alpha so that edges against the transparent background do not darken.
    static std::vector<uint8_t> Downsample(const std::vector<uint8_t>& rgba, int width, int height, int factor);

private:
    static void AddGlow(Picture& picture);
    SceneEnvironment Environment(const View& view) const;

    MeshPass meshes_;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
};

}  // namespace kuji::app
