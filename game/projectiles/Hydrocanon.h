#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// The water jet: of its beams, one per skill level (named "lvl1", "lvl2", ...), the one of the
// stored level takes the name the power shows.
class Hydrocanon : public VDBehaviour {
public:
    static constexpr const char* kSkill = "Hydrocanon";
    static constexpr const char* kBeamPrefix = "lvl";
    static constexpr const char* kActiveBeam = "Lasers";

    std::vector<engine::Ref<engine::Node>> lasers;

    void Awake() override;
};

}  // namespace kuji
