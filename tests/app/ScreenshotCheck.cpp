// Checks a screenshot of the window: it has the window's size and shows something.
//   app_screenshot_check FILE WIDTH HEIGHT [letterbox]
// WIDTH and HEIGHT may be "default": the default window on the 1280 x 1024 test display.
// With "letterbox", the columns (or rows) outside the portrait game area must be black bars.
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "app/WindowLayout.h"

namespace {

// Returns the exit code, so main can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "screenshot check: %s\n", message.c_str());
    return 1;
}

// Packs a pixel as 0xRRGGBB: (255, 128, 0) becomes 0xFF8000, and black is exactly 0. Expects three
// bytes per pixel and y counted from the top.
uint32_t PixelAt(const unsigned char* pixels, int width, int x, int y) {
    const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

}  // namespace

int main(int argc, char** argv) {
    using kuji::app::WindowLayout;
    if (argc < 4) return Fail("usage: app_screenshot_check FILE WIDTH HEIGHT [letterbox]");
    kuji::app::WindowSize expected = WindowLayout::DefaultSize(1280, 1024);
    // With "default" the height argument must still be there but is ignored.
    if (std::strcmp(argv[2], "default") != 0) expected = {std::atoi(argv[2]), std::atoi(argv[3])};
    bool letterbox = argc > 4 && std::strcmp(argv[4], "letterbox") == 0;

    int width = 0, height = 0, channels = 0;
    // The final 3 makes the decoder deliver RGB whatever the file holds, as PixelAt needs.
    unsigned char* pixels = stbi_load(argv[1], &width, &height, &channels, 3);
    if (!pixels) return Fail(std::string("cannot read ") + argv[1] + ": " + stbi_failure_reason());
    // Frees the pixels on every return below.
    struct Free {
        unsigned char* p;
        ~Free() { stbi_image_free(p); }
    } owner{pixels};

    if (width != expected.width || height != expected.height)
        return Fail("size " + std::to_string(width) + " x " + std::to_string(height) + ", the window is " +
                    std::to_string(expected.width) + " x " + std::to_string(expected.height));

    kuji::app::PixelRect area = WindowLayout::Letterbox(width, height);
    std::map<uint32_t, int> counts;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The image counts rows from the top, the game area from the bottom, hence the flip.
            bool inside = area.Contains(x, height - 1 - y);
            uint32_t c = PixelAt(pixels, width, x, y);
            if (inside) ++counts[c];
            else if (letterbox && c != 0) return Fail("bar pixel " + std::to_string(x) + "," + std::to_string(y) + " is not black");
        }
    // Without bars no bar pixel was tested, and the check would pass without having proved
    // anything.
    if (letterbox && area.width == width && area.height == height) return Fail("the window has no bars to check");

    int total = area.width * area.height, most = 0;
    for (const auto& [colour, count] : counts) most = std::max(most, count);
    // A blank or nearly flat picture fails here. So does an empty area, which keeps the divisions
    // by total below from dividing by zero.
    if (counts.size() < 64) return Fail("only " + std::to_string(counts.size()) + " colours in the game area");
    // Of 10000 pixels, 9000 in one colour still pass and 9001 fail.
    if (most > total * 0.9) return Fail("one colour covers " + std::to_string(100 * most / total) + "% of the game area");
    std::printf("screenshot check: %d x %d, %zu colours, largest colour %d%%\n", width, height, counts.size(),
                100 * most / total);
    return 0;
}
