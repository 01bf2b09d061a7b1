/*
 * Draws a mesh that bends the picture behind it. Draw finds the mesh's rectangle on screen, copies
 * that part of the frame with a margin into a texture, then draws the mesh with a shader that
 * reads the copy at spots shifted by a pattern's normals. The pattern is a picture from the atlas
 * or the ring made by RipplePattern. Ripple and copy texture are made when first needed and kept
 * between draws. Whatever should appear bent must be in the framebuffer before Draw is called.
 */
#include "app/DistortionPass.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

#include "app/SceneEnvironment.h"

namespace kuji::app {
namespace {

// The model matrix arrives as four column attributes, not as a uniform, so these locations must
// agree with what the mesh pass binds.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Red and green hold the normal, alpha the strength of the tint. With a threshold of 0.2, a slope
// of 0.6 gives kept = 0.4 / (0.6 * 0.8), about 0.83, so the move is 0.5 units long; a slope of 1
// still moves by 1. The output is opaque because the background is already mixed in.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPattern;
uniform vec4 uPatternRect;  // origin and extent of uv (0, 0)..(1, 1)
uniform sampler2D uFrame;   // the frame so far; uFrameScale maps viewport 0..1 into it
uniform vec2 uFrameScale;
uniform vec4 uCopied;       // the part of uFrame that holds this frame: min and max uv
uniform vec4 uViewport;     // window pixels: x, y, width, height
uniform vec2 uShift;        // viewport uv per unit of normal, on each axis
uniform float uThreshold;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
    vec4 pattern = texture(uPattern, uPatternRect.xy + clamp(vUv, 0.0, 1.0) * uPatternRect.zw);
    vec2 normal = pattern.xy * 2.0 - 1.0;
    float slope = length(normal);
    // Below the threshold the pattern is flat; above it the move grows from nothing.
    float kept = slope > uThreshold ? (slope - uThreshold) / (slope * max(1.0 - uThreshold, 1e-3)) : 0.0;
    // The pattern's axes are the mesh's uv axes: turned onto the screen, however the mesh lies.
    mat2 uvPerPixel = mat2(dFdx(vUv), dFdy(vUv));
    vec2 along = abs(determinant(uvPerPixel)) > 1e-14 ? inverse(uvPerPixel) * normal : normal;
    float alongLength = length(along);
    vec2 onScreen = alongLength > 1e-8 ? along * (slope / alongLength) : vec2(0.0);
    vec2 screen = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
    vec2 from = clamp((screen + onScreen * kept * uShift) * uFrameScale, uCopied.xy, uCopied.zw);
    vec3 behind = texture(uFrame, from).rgb;
    fragColor = vec4(mix(behind, uTint.rgb, uTint.a * pattern.a), 1.0);
}
)";

// Window pixels covered by `bounds` seen through `viewProjection`, inside `viewport`; the whole
// viewport when part of the box is behind the eye.
PixelRect ScreenRect(const engine::Bounds& bounds, const engine::Mat4& viewProjection, const PixelRect& viewport) {
    // Starting at the opposite edges also handles a box off screen: wholly to the right, minX
    // stays 1 and maxX is clamped to 1, so the width is 0.
    float minX = 1.0f, minY = 1.0f, maxX = -1.0f, maxY = -1.0f;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 choose the side on x, y and z: corner 5 is (+, -, +).
        engine::Vec3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
        engine::Vec4 clip = viewProjection * engine::Vec4(bounds.center + bounds.extents * sign, 1.0f);
        // At or behind the eye the division by w would blow up or mirror the corner, so no
        // rectangle can be trusted.
        if (clip.w <= 1e-4f) return viewport;
        minX = std::min(minX, clip.x / clip.w);
        maxX = std::max(maxX, clip.x / clip.w);
        minY = std::min(minY, clip.y / clip.w);
        maxY = std::max(maxY, clip.y / clip.w);
    }
    // Maps -1..1 onto the viewport's pixels: 0.5 in a viewport 800 wide starting at 0 gives 600.
    auto toX = [&](float ndc) { return viewport.x + (std::clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f) * viewport.width; };
    auto toY = [&](float ndc) { return viewport.y + (std::clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f) * viewport.height; };
    PixelRect rect;
    // Rounds outwards, so pixels that are only partly covered are included.
    rect.x = static_cast<int>(std::floor(toX(minX)));
    rect.y = static_cast<int>(std::floor(toY(minY)));
    rect.width = static_cast<int>(std::ceil(toX(maxX))) - rect.x;
    rect.height = static_cast<int>(std::ceil(toY(maxY))) - rect.y;
    return rect;
}

PixelRect Grow(const PixelRect& rect, int by, const PixelRect& inside) {
    int x0 = std::max(rect.x - by, inside.x), y0 = std::max(rect.y - by, inside.y);
    int x1 = std::min(rect.x + rect.width + by, inside.x + inside.width);
    int y1 = std::min(rect.y + rect.height + by, inside.y + inside.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

std::vector<uint8_t> DistortionPass::RipplePattern(int size) {
    // A ring-shaped bump: its slope pushes the frame outwards on the outer side of the ring and
    // inwards on the inner side; flat (and without tint) at the centre and past the edge.
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const float ring = 0.72f, width = 0.16f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at texel centres, so the pattern is symmetric: size 4 gives -0.75, -0.25,
            // 0.25 and 0.75.
            float u = (x + 0.5f) / size * 2.0f - 1.0f, v = (y + 0.5f) / size * 2.0f - 1.0f;
            float r = std::sqrt(u * u + v * v);
            float d = (r - ring) / width;
            float height = std::exp(-d * d);
            // Zero on the ring itself, where d = 0, positive inside it and negative outside. At r
            // = 0.88, d is 1 and the slope about -0.74.
            float slope = r < 1.0f ? -2.0f * d * height : 0.0f;  // d(height)/dr, scaled to about ±0.86
            // Points the slope along the radius; the check avoids dividing by zero at the centre.
            float nx = r > 1e-4f ? slope * u / r : 0.0f, ny = r > 1e-4f ? slope * v / r : 0.0f;
            if (r >= 1.0f) height = 0.0f;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Packs -1..1 into a byte, the reverse of the shader's * 2 - 1: -0.74 becomes 34 and a
            // flat 0 becomes 128.
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(nx * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(ny * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f));
            p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(height, 0.0f, 1.0f) * 255.0f));
        }
    }
    return rgba;
}

DistortionPass::DistortionPass() {
    // Normal levels never show a distortion: program and pattern are made at the first one.
    shader_.Define("distortion", kVertex, kFragment);
}

void DistortionPass::EnsureRipple() {
    if (ripple_.Valid()) return;
    // The first row is v = 0, the mesh's lower edge, as the pattern is laid out.
    std::vector<uint8_t> pattern = RipplePattern(kRippleSize);
    ripple_.Upload(kRippleSize, kRippleSize, pattern.data());
}

DistortionPass::~DistortionPass() {
    // Zero means no copy was ever made. Otherwise the GL context must still be current here.
    if (copy_) glDeleteTextures(1, &copy_);
}

void DistortionPass::EnsureCopyTexture(int width, int height) {
    // The texture only grows, each side by itself: 800x600 followed by 600x800 ends as 800x800.
    // uFrameScale makes up for the unused part.
    if (copy_ && width <= copyWidth_ && height <= copyHeight_) return;
    if (!copy_) glGenTextures(1, &copy_);
    copyWidth_ = std::max(width, copyWidth_);
    copyHeight_ = std::max(height, copyHeight_);
    glBindTexture(GL_TEXTURE_2D, copy_);
    // Allocates without data. Old contents are lost, which does no harm because Draw copies the
    // frame afterwards.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, copyWidth_, copyHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void DistortionPass::Draw(MeshPass& meshes, const engine::MeshShape& shape, const MeshPass::Instance& instance,
                          const Settings& settings, const engine::Bounds& bounds, const PixelRect& viewport,
                          const SceneEnvironment& environment, GLuint atlasTexture) {
    if (!Valid() || viewport.width <= 0 || viewport.height <= 0) return;
    PixelRect onScreen = ScreenRect(bounds, environment.viewProjection, viewport);
    // Only what the mesh covers, and as far around it as a pixel may be fetched from, is copied.
    float shiftPixels = std::abs(settings.intensity) * kShiftPerIntensity * onScreen.height;
    // A shift of 7.3 pixels grows the rectangle by 8 + 2 = 10 on each side; the extra 2 leave room
    // for filtering.
    PixelRect copied = Grow(onScreen, static_cast<int>(std::ceil(shiftPixels)) + 2, viewport);
    if (copied.width <= 0 || copied.height <= 0) return;

    // Both bind on the active unit: before the frame's copy goes onto unit 1.
    if (settings.pictureRect.z == 0.0f) EnsureRipple();
    // Sized for the viewport and not for the mesh, so a mesh that moves or grows on screen causes
    // no new allocation.
    EnsureCopyTexture(viewport.width, viewport.height);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, copy_);
    // The target offset counts from the viewport's corner, the source from the window's. Each call
    // copies afresh, so a mesh drawn later also bends the ones before it.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, copied.x - viewport.x, copied.y - viewport.y, copied.x, copied.y, copied.width,
                        copied.height);

    // A rectangle of zero width means no picture was given: the ripple is used, over its full uv
    // range.
    bool picture = settings.pictureRect.z != 0.0f;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture ? atlasTexture : ripple_.Id());
    shader_.Use();
    glUniformMatrix4fv(shader_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(environment.viewProjection));
    glUniform1i(shader_.Uniform("uPattern"), 0);
    glUniform1i(shader_.Uniform("uFrame"), 1);
    engine::Vec4 rect = picture ? settings.pictureRect : engine::Vec4{0.0f, 0.0f, 1.0f, 1.0f};
    glUniform4f(shader_.Uniform("uPatternRect"), rect.x, rect.y, rect.z, rect.w);
    // The copy can be larger than the viewport: 800 in a texture 1000 wide gives 0.8, the u of the
    // viewport's right edge.
    float sx = static_cast<float>(viewport.width) / copyWidth_, sy = static_cast<float>(viewport.height) / copyHeight_;
    glUniform2f(shader_.Uniform("uFrameScale"), sx, sy);
    // Half a texel in, so filtering never reads outside what this frame copied.
    glUniform4f(shader_.Uniform("uCopied"), (copied.x - viewport.x + 0.5f) / copyWidth_,
                (copied.y - viewport.y + 0.5f) / copyHeight_, (copied.x - viewport.x + copied.width - 0.5f) / copyWidth_,
                (copied.y - viewport.y + copied.height - 0.5f) / copyHeight_);
    glUniform4f(shader_.Uniform("uViewport"), static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    // Keeps its sign, unlike shiftPixels, so a negative intensity moves the other way. Dividing by
    // each side gives equal pixels on both axes: 16 in 800x400 is 0.02 and 0.04.
    float shift = settings.intensity * kShiftPerIntensity * onScreen.height;  // pixels per unit of normal
    glUniform2f(shader_.Uniform("uShift"), shift / viewport.width, shift / viewport.height);
    // Kept below 1 so that the steepest slopes can still pass it.
    glUniform1f(shader_.Uniform("uThreshold"), std::clamp(settings.threshold, 0.0f, 0.999f));
    glUniform4f(shader_.Uniform("uTint"), settings.tint.r, settings.tint.g, settings.tint.b, settings.tint.a);

    // Nearer objects still hide the mesh, but it writes no depth and so hides nothing drawn later.
    // Both faces are drawn, and blending is off because the shader does the mixing.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    meshes.DrawWithBoundProgram(shape, instance);
    // Restores depth writes and unit 0 and frees unit 1. Depth test, culling and blending stay as
    // set above, so a later pass must choose its own.
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace kuji::app
