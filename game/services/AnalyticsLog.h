#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Vandrel::GameUtils {

// Analytics events, one JSON object per line, appended to a file in the data directory. Past
// MAX_FILE_BYTES the file moves aside to FILE_NAME + ".1" (replacing the one before) and starts
// again, so the log never holds more than twice that.
class AnalyticsLog {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    static constexpr std::uintmax_t MAX_FILE_BYTES = 1u << 20;

    // An empty directory keeps the events in memory only.
    void SetDirectory(const std::filesystem::path& directory);
    // Written by the JSON library: names and values reach the line escaped.
    void Append(const nlohmann::ordered_json& event);
    const std::vector<std::string>& Recent() const { return recent_; }
    const std::filesystem::path& FilePath() const { return path_; }

private:
    void RotateIfFull();

    std::filesystem::path path_;
    std::vector<std::string> recent_;
    bool reportedFailure_ = false;
};

}  // namespace Vandrel::GameUtils
