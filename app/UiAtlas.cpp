/*
 * Copies pixel blocks into slots of one texture page that the packer hands out, and answers each
 * with its rectangle in texture coordinates. The constructor and the growing step in Add both make
 * the page before calling Clear, because Clear already uploads the white block into it. Every
 * Clear makes earlier regions stale, which callers can tell from the changed generation.
 */
#include "app/UiAtlas.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace kuji::app {

UiAtlas::UiAtlas() : packer_(kStartSize, kStartSize, 2) {
    MakePage();
    Clear();
}

void UiAtlas::MakePage() {
    // Cleared by the GL rather than uploaded from a page of zeros made here: sooner at start, and
    // no second copy of the page in memory.
    texture_.Upload(size_, size_, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.Id(), 0);
    // glClear obeys the scissor rectangle, so a test left on could leave part of the new page
    // undefined.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    // Framebuffer 0 stays bound from here on, whichever one was bound before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
}

void UiAtlas::Clear() {
    packer_.Clear();
    ++generation_;
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    std::optional<Region> block = Place(8, 8, white.data());
    // Sample the middle of the block so filtering never reaches its neighbours.
    Region region = *block;
    // With both corners at this one point, a quad of whatever size samples the same white.
    engine::Vec2 centre = (region.uvMin + region.uvMax) * 0.5f;
    white_ = {centre, centre, region.width, region.height};
}

std::optional<UiAtlas::Region> UiAtlas::Place(int width, int height, const uint8_t* rgba) {
    std::optional<AtlasPacker::Slot> slot = packer_.Place(width, height);
    if (!slot) return std::nullopt;
    glBindTexture(GL_TEXTURE_2D, texture_.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (width > 0 && height > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, slot->x, slot->y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    Region region;
    // On a 1024 page, a slot at x = 256 and 128 wide gives u from 0.25 to 0.375.
    const float size = static_cast<float>(size_);
    region.uvMin = {slot->x / size, slot->y / size};
    region.uvMax = {(slot->x + width) / size, (slot->y + height) / size};
    region.width = width;
    region.height = height;
    return region;
}

std::optional<UiAtlas::Region> UiAtlas::Add(int width, int height, const uint8_t* rgba) {
    if (std::optional<Region> region = Place(width, height, rgba)) return region;
    if (size_ < kMaxSize) {
        size_ *= 2;
        engine::Log::Info("ui atlas: growing to " + std::to_string(size_) + " x " + std::to_string(size_));
        packer_ = AtlasPacker(size_, size_, 2);
        MakePage();
    } else {
        engine::Log::Warning("ui atlas full: starting a fresh page");
    }
    Clear();
    // Even when this second try fails, the page has been emptied and the generation has changed.
    return Place(width, height, rgba);
}

}  // namespace kuji::app
