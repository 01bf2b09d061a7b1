#include "app/PictureAtlas.h"

#include "engine/core/Log.h"

namespace kuji::app {

const PictureAtlas::Entry* PictureAtlas::Find(const std::string& id) {
    if (generation_ != atlas_.Generation()) {
        entries_.clear();
        generation_ = atlas_.Generation();
    }
    if (auto found = entries_.find(id); found != entries_.end()) return &found->second;
    if (unknown_.count(id)) return nullptr;

    auto painted = painted_.find(id);
    if (painted == painted_.end()) {
        std::optional<Picture> picture = PictureFactory::Make(id);
        if (!picture) {
            unknown_.insert(id);
            engine::Log::Warning("picture \"" + id + "\": no such picture; drawn as a plain rectangle");
            return nullptr;
        }
        painted = painted_.emplace(id, std::move(*picture)).first;
    }
    const Picture& picture = painted->second;
    std::optional<UiAtlas::Region> region = atlas_.Add(picture.width, picture.height, picture.rgba.data());
    if (generation_ != atlas_.Generation()) {  // the atlas was cleared to make room
        entries_.clear();
        generation_ = atlas_.Generation();
    }
    if (!region) return nullptr;
    Entry entry;
    entry.region = *region;
    for (int i = 0; i < 4; ++i) entry.border[i] = picture.border[i];
    return &entries_.emplace(id, entry).first->second;
}

}  // namespace kuji::app
