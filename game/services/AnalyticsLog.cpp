/*
 * Turns each event into one line of JSON, keeps that line in a bounded list in memory, then
 * appends it to the log file if a directory has been set. The file is opened anew for each event,
 * after a size check that may first move a full one aside.
 */
#include "game/services/AnalyticsLog.h"

#include <fstream>

#include "engine/core/Log.h"

namespace Vandrel::GameUtils {

void AnalyticsLog::SetDirectory(const std::filesystem::path& directory) {
    path_ = directory.empty() ? std::filesystem::path{} : directory / FILE_NAME;
}

void AnalyticsLog::Append(const nlohmann::ordered_json& event) {
    // Text that is not valid UTF-8 is replaced rather than thrown on: an event never stops the game.
    std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    recent_.push_back(line);
    // Oldest first: the 257th line pushes out the first.
    if (recent_.size() > 256) recent_.erase(recent_.begin());
    if (path_.empty()) return;
    RotateIfFull();
    std::ofstream out(path_, std::ios::app);
    out << line << '\n';
    if (!out && !reportedFailure_) {
        reportedFailure_ = true;
        engine::Log::Warning("[ANALYTICS] cannot write " + path_.string() + "; events stay in memory");
    }
}

void AnalyticsLog::RotateIfFull() {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    // A file that does not exist yet also ends here; the append that follows creates it.
    if (error || size < MAX_FILE_BYTES) return;
    std::filesystem::path aside = path_;
    aside += ".1";
    std::filesystem::rename(path_, aside, error);
}

}  // namespace Vandrel::GameUtils
