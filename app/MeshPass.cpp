/*
 * Draws lit meshes through two shader programs and one streamed instance buffer. Begin stores the
 * frame's environment, atlas and statistics; AddOpaque then collects instances into batches, and
 * FlushOpaque sorts, packs and draws them. DrawTransparent draws at once, so it belongs after
 * FlushOpaque if opaque meshes are to show through. Both routes, and DrawWithBoundProgram, go
 * through Pack and Draw, sharing scratch_ and the instance buffer.
 */
#include "app/MeshPass.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <string>

#include "app/FrameStats.h"
#include "app/SceneEnvironment.h"

namespace kuji::app {
namespace {

// Lighting is worked out per vertex: the meshes are low-poly shapes, and the software
// rasteriser of CI and of machines without a GPU pays for every per-pixel instruction and every
// interpolated value. Two programs come from one source: meshes of one colour pass a single lit
// colour (colour times light plus emission is linear in the light, so per vertex it is exact),
// meshes with a picture multiply the picture in per pixel. Fog passes as its ramp, which is
// linear in the depth along the view and so interpolates exactly across big triangles (the
// ground); only its clamp is per pixel.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;
layout(location = 9) in vec4 aPicture;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec3 uFog;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[4];
uniform vec3 uDirectionalColor[4];
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
out float vFog;
#ifdef PICTURE
out vec2 vUv;
out vec3 vLight;
flat out vec4 vColor;
flat out vec3 vEmission;
flat out vec4 vPicture;
#else
out vec3 vLit;
flat out float vAlpha;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Rotation times scale: the inverse transpose divides each axis by its squared length.
    vec3 axes = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(axes, vec3(1e-10))));
    vec3 light = vec3(1.0);
    if (aEmission.a < 0.5) {
        light = uAmbient;
        for (int i = 0; i < uDirectionalCount; ++i) {
            float facing = dot(n, -uDirectionalDirection[i]);
            // Mostly Lambert, with a little wrap so shaded sides keep their shape.
            light += uDirectionalColor[i] * (0.8 * max(facing, 0.0) + 0.2 * (facing * 0.5 + 0.5));
        }
        for (int i = 0; i < uPointCount; ++i) {
            vec3 toLight = uPointPositionRange[i].xyz - world.xyz;
            float distance = length(toLight);
            float fade = clamp(1.0 - distance / max(uPointPositionRange[i].w, 1e-3), 0.0, 1.0);
            light += uPointColor[i] * fade * fade * max(dot(n, toLight / max(distance, 1e-4)), 0.0);
        }
    }
    float depth = dot(world.xyz - uCameraPosition, uCameraForward);
    vFog = (depth - uFog.x) / max(uFog.y - uFog.x, 1e-3);
#ifdef PICTURE
    vLight = light;
    vUv = aUv;
    vColor = aColor;
    vEmission = aEmission.rgb;
    vPicture = aPicture;
#else
    vLit = aColor.rgb * light + aEmission.rgb;
    vAlpha = aColor.a;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Clamping uv keeps sampling inside the picture's own rectangle of the atlas. uFog.z caps the fog:
// with a ramp of 1.5, clamped to 1, and uFog.z at 0.6, the pixel becomes 60% fog colour. Alpha is
// not fogged.
const char* kFragment = R"(
in float vFog;
#ifdef PICTURE
in vec2 vUv;
in vec3 vLight;
flat in vec4 vColor;
flat in vec3 vEmission;
flat in vec4 vPicture;
uniform sampler2D uAtlas;
#else
in vec3 vLit;
flat in float vAlpha;
#endif
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 fragColor;
void main() {
#ifdef PICTURE
    vec4 base = vColor * texture(uAtlas, vPicture.xy + clamp(vUv, 0.0, 1.0) * vPicture.zw);
    vec3 rgb = base.rgb * vLight + vEmission;
    float alpha = base.a;
#else
    vec3 rgb = vLit;
    float alpha = vAlpha;
#endif
    fragColor = vec4(mix(rgb, uFogColor, clamp(vFog, 0.0, 1.0) * uFog.z), alpha);
}
)";

// GLSL wants the version line ahead of the code, so it and the define are put in front here. Both
// stages of a program must get the same `picture`, or their inputs and outputs do not match.
std::string Source(const char* body, bool picture) {
    return std::string("#version 330 core\n") + (picture ? "#define PICTURE\n" : "") + body;
}

}  // namespace

// The buffer is generated in the initialiser list because cache_ takes its name on construction;
// instanceBuffer_ therefore has to stay declared before cache_. A GL context must be current.
MeshPass::MeshPass() : instanceBuffer_([] {
                           GLuint buffer = 0;
                           glGenBuffers(1, &buffer);
                           return buffer;
                       }()),
                       cache_(instanceBuffer_) {
    plain_.Define("meshes", Source(kVertex, false), Source(kFragment, false));
    pictured_.Define("pictured meshes", Source(kVertex, true), Source(kFragment, true));
}

MeshPass::~MeshPass() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

// Writes 16 + 4 + 4 + 4 = 28 floats, which must equal MeshCache::kInstanceFloats and follow the
// order of locations 3 to 9. glm stores matrices by column, so the 16 floats are the four column
// attributes as they are.
void MeshPass::Pack(const Instance& in, std::vector<float>& out) {
    const float* m = glm::value_ptr(in.model);
    out.insert(out.end(), m, m + 16);
    out.insert(out.end(), {in.color.r, in.color.g, in.color.b, in.color.a});
    // The fourth emission value carries the unlit flag: at 1 the vertex shader skips the lights
    // and uses a light of 1.
    out.insert(out.end(), {in.emission.x, in.emission.y, in.emission.z, in.unlit ? 1.0f : 0.0f});
    out.insert(out.end(), {in.pictureRect.x, in.pictureRect.y, in.pictureRect.z, in.pictureRect.w});
}

// Only the address of `environment` is kept, so it must outlive the draws that follow. `stats` may
// be null.
void MeshPass::Begin(const SceneEnvironment& environment, GLuint atlasTexture, FrameStats* stats) {
    environment_ = &environment;
    atlas_ = atlasTexture;
    stats_ = stats;
    // Batches are emptied but not removed, so their vectors keep their capacity from frame to
    // frame. Anything added and never flushed is dropped.
    for (auto& [key, batch] : opaque_) {
        batch.instances.clear();
        batch.count = 0;
    }
}

bool MeshPass::HasPicture(const Instance& instance) { return instance.pictureRect.z != 0.0f; }

// Needs an earlier Begin, as environment_ is dereferenced. The shader is made current first
// because glUniform calls act on the current program.
void MeshPass::Use(bool picture) {
    GlShader& shader = picture ? pictured_ : plain_;
    shader.Use();
    environment_->Apply(shader, true);
    if (picture) {
        glUniform1i(shader.Uniform("uAtlas"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas_);
    }
}

void MeshPass::AddOpaque(const engine::MeshShape& shape, const Instance& instance, float distance) {
    const MeshCache::GpuMesh& mesh = cache_.Get(shape);
    // A scale of (-1, 1, 1) has determinant -1 and is mirrored; (-1, -1, 1) has +1 and is only a
    // rotation.
    bool mirrored = glm::determinant(glm::mat3(instance.model)) < 0.0f;
    bool picture = HasPicture(instance);
    Batch& batch = opaque_[{&mesh, mirrored, picture}];
    batch.mesh = &mesh;
    batch.mirrored = mirrored;
    batch.picture = picture;
    // A reused batch still holds its previous nearest distance, so the first instance overwrites
    // it instead of taking the minimum.
    batch.nearest = batch.count == 0 ? distance : std::min(batch.nearest, distance);
    batch.instances.push_back({distance, instance});
    ++batch.count;
    if (stats_) ++stats_->meshes;
}

// `data` must hold `count` times 28 floats; three instances upload 336 bytes. Replacing the whole
// store lets the driver hand out fresh memory while an earlier draw still reads the old one. The
// vertex arrays refer to the buffer by name, so they need no update.
void MeshPass::Draw(const MeshCache::GpuMesh& mesh, const float* data, int count, bool mirrored) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * MeshCache::kInstanceFloats * sizeof(float), data,
                 GL_STREAM_DRAW);
    // Front faces run clockwise on screen in this engine's frame; a mirrored model flips them.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(mesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
    if (stats_) ++stats_->drawCalls;
}

// Draws and empties the batches, so a second call without new instances draws nothing. The
// pointers in order_ point into opaque_ and are good only during this call.
void MeshPass::FlushOpaque() {
    order_.clear();
    for (auto& [key, batch] : opaque_)
        if (batch.count > 0) order_.push_back(&batch);
    // Depth order wins over fewer program changes: plain at 2, pictured at 5 and plain at 9 switch
    // programs three times.
    std::sort(order_.begin(), order_.end(), [](const Batch* a, const Batch* b) { return a->nearest < b->nearest; });
    // -1 matches neither program, so the first batch always binds one and sets the state below.
    int program = -1;
    for (Batch* next : order_) {
        Batch& batch = *next;
        if (program != static_cast<int>(batch.picture)) {
            Use(batch.picture);
            if (program < 0) {
                // Set once for the whole flush. Blending has to be turned off here because
                // DrawTransparent leaves it on.
                glEnable(GL_DEPTH_TEST);
                glDepthMask(GL_TRUE);
                glEnable(GL_CULL_FACE);
                glDisable(GL_BLEND);
            }
            program = static_cast<int>(batch.picture);
        }
        // Nearest first within the draw too: what they hide fails the depth test unshaded.
        std::sort(batch.instances.begin(), batch.instances.end(),
                  [](const Placed& a, const Placed& b) { return a.distance < b.distance; });
        scratch_.clear();
        for (const Placed& placed : batch.instances) Pack(placed.instance, scratch_);
        Draw(*batch.mesh, scratch_.data(), batch.count, batch.mirrored);
        batch.instances.clear();
        batch.count = 0;
    }
    glBindVertexArray(0);
    // Draw leaves the winding of its last batch behind, so the usual one is restored for whatever
    // draws next.
    glFrontFace(GL_CW);
}

// Does not touch the environment, program, depth or blend state, but does set the front face and
// returns it to clockwise.
void MeshPass::DrawWithBoundProgram(const engine::MeshShape& shape, const Instance& instance) {
    scratch_.clear();
    Pack(instance, scratch_);
    Draw(cache_.Get(shape), scratch_.data(), 1, glm::determinant(glm::mat3(instance.model)) < 0.0f);
    glBindVertexArray(0);
    glFrontFace(GL_CW);
    if (stats_) ++stats_->meshes;
}

// Binds the program and applies the environment again for each mesh, which keeps the caller's
// order intact whatever mix of plain and pictured meshes it sends.
void MeshPass::DrawTransparent(const engine::MeshShape& shape, const Instance& instance) {
    const MeshCache::GpuMesh& mesh = cache_.Get(shape);
    Use(HasPicture(instance));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses factor GL_ONE so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
    // 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    scratch_.clear();
    Pack(instance, scratch_);
    Draw(mesh, scratch_.data(), 1, glm::determinant(glm::mat3(instance.model)) < 0.0f);
    glBindVertexArray(0);
    // The depth mask also governs glClear, so leaving it off would stop the next depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    if (stats_) ++stats_->meshes;
}

}  // namespace kuji::app
