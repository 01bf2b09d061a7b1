#pragma once
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"

namespace engine {

// Content problems of a file read without a caller-supplied context go to the engine log.
inline void LogContentErrors(const LoadContext& context) {
    for (const ContentError& error : context.errors) Log::Error(error.ToString());
}

}  // namespace engine
