#include "game/services/AnalyticsLog.h"

#include <fstream>

#include "engine/core/Log.h"

namespace Vandrel::GameUtils {

void AnalyticsLog::SetDirectory(const std::filesystem::path& directory) {
    path_ = directory.empty() ? std::filesystem::path{} : directory / kFileName;
}

void AnalyticsLog::Append(const std::string& jsonLine) {
    recent_.push_back(jsonLine);
    if (recent_.size() > 256) recent_.erase(recent_.begin());
    if (path_.empty()) return;
    std::ofstream out(path_, std::ios::app);
    out << jsonLine << '\n';
    if (!out && !reportedFailure_) {
        reportedFailure_ = true;
        engine::Log::Warning("[ANALYTICS] cannot write " + path_.string() + "; events stay in memory");
    }
}

}  // namespace Vandrel::GameUtils
