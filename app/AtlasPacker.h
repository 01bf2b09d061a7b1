#pragma once
#include <optional>
#include <vector>

namespace kuji::app {

// Shelf packing of rectangles into a square page: rows of the height of their tallest entry,
// filled left to right. Entries keep a gap around them so linear filtering never bleeds.
class AtlasPacker {
public:
    struct Slot {
        int x = 0, y = 0, width = 0, height = 0;
    };

    AtlasPacker(int width, int height, int padding = 2);
    // Empty when the page is full.
    std::optional<Slot> Place(int width, int height);
    void Clear();
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    struct Shelf {
        int y, height, nextX;
    };
    int width_, height_, padding_;
    int nextShelfY_ = 0;
    std::vector<Shelf> shelves_;
};

}  // namespace kuji::app
