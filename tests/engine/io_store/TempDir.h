/*
 * Gives tests a private directory on disk, which lasts as long as its TempDir object, and two uses
 * of the engine's log: printing it once a test has failed, and counting error lines that contain a
 * fragment.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace kuji_test {

// A fresh directory of its own for each test, removed afterwards.
class TempDir {
public:
    TempDir() {
        // The process id keeps test programs running at the same time apart, and the counter keeps
        // directories within one process apart.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("kuji-store-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a directory left behind by an earlier run is cleared first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error_code a failed removal does not throw; an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path File() const { return path_ / "settings.db"; }

    // Names in the directory that start with `prefix`.
    std::vector<std::string> Entries(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            std::string name = entry.path().filename().string();
            // rfind from position 0 can match at the start alone, so this tests for a prefix.
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        return names;
    }

private:
    std::filesystem::path path_;
};

// The log of a failed test helps more than its assertions alone.
inline void PrintLogIfFailed() {
    if (!::testing::Test::HasFailure()) return;
    for (const engine::Log::Line& line : engine::Log::Lines())
        std::fprintf(stderr, "log: %s\n", line.text.c_str());
}

inline int ErrorLinesContaining(std::string_view fragment) {
    int count = 0;
    for (const engine::Log::Line& line : engine::Log::Lines())
        if (line.level == engine::Log::Level::Error && line.text.find(fragment) != std::string::npos) ++count;
    return count;
}

}  // namespace kuji_test
