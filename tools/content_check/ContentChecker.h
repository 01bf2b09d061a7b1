#pragma once
#include <filesystem>
#include <string>

#include "tools/content_check/ContentReport.h"

namespace kuji::content_check {

// One run of every check over a content tree.
class ContentChecker {
public:
    struct Options {
        std::filesystem::path content;
        std::filesystem::path names;  // literal_names.json
        bool strict = false;
    };

    // The data file shipped with the checker.
    static std::filesystem::path DefaultNamesFile();

    // Fills `report`; false (with `problem` set) when the names file cannot be read, and nothing
    // was checked.
    static bool Run(const Options& options, ContentReport& report, std::string& problem);
};

}  // namespace kuji::content_check
