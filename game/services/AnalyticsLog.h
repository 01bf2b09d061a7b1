#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Vandrel::GameUtils {

// Analytics events, one JSON object per line, appended to a file in the data directory.
class AnalyticsLog {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // An empty directory keeps the events in memory only.
    void SetDirectory(const std::filesystem::path& directory);
    void Append(const std::string& jsonLine);
    const std::vector<std::string>& Recent() const { return recent_; }
    const std::filesystem::path& FilePath() const { return path_; }

private:
    std::filesystem::path path_;
    std::vector<std::string> recent_;
    bool reportedFailure_ = false;
};

}  // namespace Vandrel::GameUtils
