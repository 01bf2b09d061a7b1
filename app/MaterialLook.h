#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {
class Material;
}

namespace kuji::app {

// How the window draws a material, read from its shader name and properties:
//   colour      "_Color" (white when absent) times "_TintColor" (particle materials)
//   emission    "_EmissionColor" (added light)
//   picture     "_MainTex" (a picture id)
//   unlit       shader names with "Unlit" or "Particles"
//   additive    shader names with "Additive" (light added onto what is behind)
//   transparent additive, shader names with "Transparent", "Fade" or "Alpha", or colour alpha below 1
//   blob        "_BlobShadow": radius of a blob shadow under the renderer (0: none)
//   distortion  shader names with "Distort": the frame behind moved by a normal pattern,
//               "_Intensity" strong, "_Threshold" the shortest normal that moves it; drawn
//               with the transparent meshes
struct MaterialLook {
    engine::Color color = engine::Color::white;
    engine::Vec3 emission{0.0f};
    std::string picture;
    bool unlit = false;
    bool additive = false;
    bool transparent = false;
    float blobRadius = 0.0f;
    bool distortion = false;
    float intensity = 0.0f;
    float threshold = 0.0f;

    // A missing material draws white and opaque.
    static MaterialLook Of(const engine::Material* material);
};

}  // namespace kuji::app
