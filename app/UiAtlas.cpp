#include "app/UiAtlas.h"

#include <vector>

#include "engine/core/Log.h"

namespace kuji::app {

UiAtlas::UiAtlas() : packer_(kSize, kSize, 2) {
    std::vector<uint8_t> empty(static_cast<size_t>(kSize) * kSize * 4, 0);
    texture_.Upload(kSize, kSize, empty.data());
    Clear();
}

void UiAtlas::Clear() {
    packer_.Clear();
    ++generation_;
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    std::optional<Region> block = Place(8, 8, white.data());
    // Sample the middle of the block so filtering never reaches its neighbours.
    Region region = *block;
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
    region.uvMin = {static_cast<float>(slot->x) / kSize, static_cast<float>(slot->y) / kSize};
    region.uvMax = {static_cast<float>(slot->x + width) / kSize, static_cast<float>(slot->y + height) / kSize};
    region.width = width;
    region.height = height;
    return region;
}

std::optional<UiAtlas::Region> UiAtlas::Add(int width, int height, const uint8_t* rgba) {
    if (std::optional<Region> region = Place(width, height, rgba)) return region;
    engine::Log::Warning("ui atlas full: starting a fresh page");
    Clear();
    return Place(width, height, rgba);
}

}  // namespace kuji::app
