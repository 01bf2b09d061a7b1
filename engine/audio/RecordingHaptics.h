#pragma once
#include <algorithm>
#include <vector>

#include "engine/audio/Haptics.h"

namespace engine {

// Keeps every impact in order, for tests. Installs itself as the device while it lives (unless
// told not to) and puts the previous device back afterwards.
class RecordingHaptics : public Haptics {
public:
    explicit RecordingHaptics(bool install = true);
    ~RecordingHaptics() override;
    RecordingHaptics(const RecordingHaptics&) = delete;
    RecordingHaptics& operator=(const RecordingHaptics&) = delete;

    void Impact(ImpactKind kind) override { impacts.push_back(kind); }
    size_t Count(ImpactKind kind) const { return std::count(impacts.begin(), impacts.end(), kind); }
    void Clear() { impacts.clear(); }

    std::vector<ImpactKind> impacts;

private:
    Haptics* previous_ = nullptr;
    bool installed_ = false;
};

}  // namespace engine
