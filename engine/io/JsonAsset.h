#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace engine {

// A plain JSON data file (tuning records, tables): the parsed document, as written.
class JsonAsset : public Object {
public:
    explicit JsonAsset(nlohmann::json value) : value_(std::move(value)) {}
    const nlohmann::json& Value() const { return value_; }

private:
    nlohmann::json value_;
};

}  // namespace engine
