#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// The water jet: of its beams, one per skill level (named "lvl1", "lvl2", ...), the one of the
// stored level takes the name the power shows.
class Hydrocanon : public VDBehaviour {
public:
    static constexpr const char* SKILL = "Hydrocanon";
    static constexpr const char* BEAM_PREFIX = "lvl";
    static constexpr const char* ACTIVE_BEAM = "Lasers";

    std::vector<engine::Ref<engine::Node>> lasers;

    void Awake() override;
};

}  // namespace kuji
