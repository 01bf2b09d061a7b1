#pragma once
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"
#include "tools/content_check/Finding.h"

namespace kuji::content_check {

// Everything one run of the checker found, in the order found, each finding once.
class ContentReport {
public:
    void Add(Finding finding);
    void AddError(std::string file, std::string jsonPath, std::string message);
    void AddContentError(const engine::ContentError& error);
    // An error when `landed`, otherwise pending on `feature`.
    void AddNeed(bool landed, const std::string& feature, std::string file, std::string jsonPath,
                 std::string message);

    const std::vector<Finding>& Findings() const { return findings_; }
    std::vector<Finding> Errors() const;
    std::vector<Finding> Pending() const;
    // Failed: any error, or with `strict` any pending finding too.
    bool Failed(bool strict) const;

    // One line per finding, errors first, then pending ones, then a summary line.
    void Print(std::ostream& out, bool strict) const;

private:
    std::vector<Finding> findings_;
    std::set<std::string> seen_;
};

}  // namespace kuji::content_check
