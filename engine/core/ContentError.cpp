/*
 * Joins file, JSON path and message with colons, skipping an empty path.
 */
#include "engine/core/ContentError.h"

namespace engine {

std::string ContentError::ToString() const {
    std::string text = file;
    if (!jsonPath.empty()) text += ": " + jsonPath;
    text += ": " + message;
    return text;
}

}  // namespace engine
