/*
 * Finds where a picture sits in the UI atlas, adding it on first request. Find tries the placed
 * entries, then provided pictures, then painted ones, and finally has PictureFactory make one.
 * Provide replaces a picture and forgets what was cached under its id.
 */
#include "app/PictureAtlas.h"

#include "engine/core/Log.h"

namespace kuji::app {

const PictureAtlas::Entry* PictureAtlas::Find(const std::string& id) {
    // A new generation means the atlas was cleared, so the stored regions no longer hold these
    // pictures.
    if (generation_ != atlas_.Generation()) {
        entries_.clear();
        generation_ = atlas_.Generation();
    }
    if (auto found = entries_.find(id); found != entries_.end()) return &found->second;
    if (unknown_.count(id)) return nullptr;

    const Picture* found = nullptr;
    if (auto provided = provided_.find(std::string(PictureFactory::StripPrefix(id))); provided != provided_.end())
        found = &provided->second;
    else if (auto painted = painted_.find(id); painted != painted_.end())
        found = &painted->second;
    if (!found) {
        std::optional<Picture> made = PictureFactory::Make(id);
        if (!made) {
            // Remembered so that the warning is logged once and the factory is not asked again.
            unknown_.insert(id);
            engine::Log::Warning("picture \"" + id + "\": no such picture; drawn as a plain rectangle");
            return nullptr;
        }
        found = &painted_.emplace(id, std::move(*made)).first->second;
    }
    const Picture& picture = *found;
    std::optional<UiAtlas::Region> region = atlas_.Add(picture.width, picture.height, picture.rgba.data());
    // Done before the new entry is stored; otherwise the next call would see the changed
    // generation and discard it too.
    if (generation_ != atlas_.Generation()) {  // the atlas was cleared to make room
        entries_.clear();
        generation_ = atlas_.Generation();
    }
    // Not marked unknown, so a later call tries again.
    if (!region) return nullptr;
    Entry entry;
    entry.region = *region;
    for (int i = 0; i < 4; ++i) entry.border[i] = picture.border[i];
    return &entries_.emplace(id, entry).first->second;
}

void PictureAtlas::Provide(const std::string& id, Picture picture) {
    std::string key(PictureFactory::StripPrefix(id));
    // Forget what was made for either spelling of the id; the old atlas space stays until the
    // next clear.
    auto sameId = [&key](const auto& item) { return PictureFactory::StripPrefix(item.first) == key; };
    std::erase_if(entries_, sameId);
    std::erase_if(painted_, sameId);
    std::erase_if(unknown_, [&key](const std::string& known) { return PictureFactory::StripPrefix(known) == key; });
    provided_[key] = std::move(picture);
}

}  // namespace kuji::app
