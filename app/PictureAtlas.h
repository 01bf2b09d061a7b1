#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/PictureFactory.h"
#include "app/UiAtlas.h"

namespace kuji::app {

// Pictures by id, painted on first use and kept in the UI atlas.
class PictureAtlas {
public:
    struct Entry {
        UiAtlas::Region region;
        int border[4] = {0, 0, 0, 0};  // nine-slice borders in picture pixels (l, b, r, t)
    };

    explicit PictureAtlas(UiAtlas& atlas) : atlas_(atlas) {}
    // Null for unknown ids (logged once per id).
    const Entry* Find(const std::string& id);
    // Uses `picture` for `id` (with or without the "Pictures/" prefix) from now on, in place of
    // what the factory paints (skin portraits rendered from the models).
    void Provide(const std::string& id, Picture picture);

private:
    UiAtlas& atlas_;
    uint64_t generation_ = 0;
    std::unordered_map<std::string, Picture> painted_;  // kept to refill a cleared atlas
    std::unordered_map<std::string, Picture> provided_;  // by id without the prefix
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> unknown_;
};

}  // namespace kuji::app
