#include "app/AtlasPacker.h"

namespace kuji::app {

AtlasPacker::AtlasPacker(int width, int height, int padding) : width_(width), height_(height), padding_(padding) {}

void AtlasPacker::Clear() {
    shelves_.clear();
    nextShelfY_ = 0;
}

std::optional<AtlasPacker::Slot> AtlasPacker::Place(int width, int height) {
    if (width <= 0 || height <= 0) return Slot{0, 0, 0, 0};
    int w = width + padding_ * 2;
    int h = height + padding_ * 2;
    if (w > width_ || h > height_) return std::nullopt;
    // The lowest shelf that is tall enough and not much taller, so tiny glyphs don't waste tall rows.
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_)
        if (shelf.height >= h && shelf.height <= h * 2 && shelf.nextX + w <= width_ && (!best || shelf.height < best->height))
            best = &shelf;
    if (!best) {
        if (nextShelfY_ + h > height_) {
            // No room for a new shelf: accept any shelf that still fits.
            for (Shelf& shelf : shelves_)
                if (shelf.height >= h && shelf.nextX + w <= width_) {
                    best = &shelf;
                    break;
                }
            if (!best) return std::nullopt;
        } else {
            shelves_.push_back({nextShelfY_, h, 0});
            nextShelfY_ += h;
            best = &shelves_.back();
        }
    }
    Slot slot{best->nextX + padding_, best->y + padding_, width, height};
    best->nextX += w;
    return slot;
}

}  // namespace kuji::app
