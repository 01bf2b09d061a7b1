/*
 * Reads the drawn frame back from GL and stores it as a PNG. SaveBackBuffer hands the pixels of
 * ReadBackBuffer straight to WritePng, and both keep rows from the top. The read needs a current
 * GL context and must come before the buffers are swapped, because the back buffer's content is
 * undefined afterwards.
 */
#include "app/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace kuji::app {

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    std::error_code error;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error code keeps this from throwing; if the folder could not be made, the write below
    // fails and logs.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        engine::Log::Error("screenshot " + path + ": nothing to save");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        engine::Log::Error("screenshot " + path + ": cannot write the file");
        return false;
    }
    return true;
}

std::vector<uint8_t> Screenshot::ReadBackBuffer(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // The read binding stays on framebuffer 0 after the call.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom; PNG rows at the top. The window is opaque.
    std::vector<uint8_t> flipped(pixels.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(&flipped[y * row], &pixels[(height - 1 - y) * row], row);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

bool Screenshot::SaveBackBuffer(const std::string& path, int width, int height) {
    return WritePng(path, width, height, ReadBackBuffer(width, height));
}

}  // namespace kuji::app
