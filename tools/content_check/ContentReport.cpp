/*
 * Collects findings and prints them. The adders build a Finding and pass it to Add, which drops
 * repeats, so the order of the report is the order in which findings first appeared. Errors and
 * Pending copy out the two kinds, and Print and Failed apply the strict rule when asked, so the
 * stored kinds stay as they were.
 */
#include "tools/content_check/ContentReport.h"

#include <map>
#include <ostream>

namespace kuji::content_check {

std::string Finding::ToString() const {
    std::string text = file;
    if (!jsonPath.empty()) text += ": " + jsonPath;
    text += ": " + message;
    if (!feature.empty()) text += " [" + feature + "]";
    return text;
}

// The printed text is the key for repeats. It leaves out the kind, so of two findings that read
// the same, the first one's kind stands.
void ContentReport::Add(Finding finding) {
    // One file often breaks several others (a base prefab, a shared clip): say it once.
    if (!seen_.insert(finding.ToString()).second) return;
    findings_.push_back(std::move(finding));
}

void ContentReport::AddError(std::string file, std::string jsonPath, std::string message) {
    Add({Finding::Kind::Error, std::move(file), std::move(jsonPath), std::move(message), ""});
}

void ContentReport::AddContentError(const engine::ContentError& error) {
    AddError(error.file, error.jsonPath, error.message);
}

void ContentReport::AddNeed(bool landed, const std::string& feature, std::string file, std::string jsonPath,
                            std::string message) {
    Add({landed ? Finding::Kind::Error : Finding::Kind::Pending, std::move(file), std::move(jsonPath),
         std::move(message), feature});
}

std::vector<Finding> ContentReport::Errors() const {
    std::vector<Finding> errors;
    for (const Finding& finding : findings_)
        if (finding.kind == Finding::Kind::Error) errors.push_back(finding);
    return errors;
}

std::vector<Finding> ContentReport::Pending() const {
    std::vector<Finding> pending;
    for (const Finding& finding : findings_)
        if (finding.kind == Finding::Kind::Pending) pending.push_back(finding);
    return pending;
}

bool ContentReport::Failed(bool strict) const {
    // With `strict` the first finding of either kind decides; an empty report passes both ways.
    for (const Finding& finding : findings_)
        if (finding.kind == Finding::Kind::Error || strict) return true;
    return false;
}

void ContentReport::Print(std::ostream& out, bool strict) const {
    std::vector<Finding> errors = Errors();
    std::vector<Finding> pending = Pending();
    for (const Finding& finding : errors) out << "error: " << finding.ToString() << "\n";
    // Strict changes the prefix only: these lines still count as pending in the summary.
    for (const Finding& finding : pending) out << (strict ? "error: " : "pending: ") << finding.ToString() << "\n";
    std::map<std::string, int> byFeature;
    for (const Finding& finding : pending) {
        // A name several features ask for counts for each of them.
        for (size_t start = 0; start <= finding.feature.size();) {
            // LiteralNames::Label joins features with ", " and this takes them apart again. For
            // "A, B" the first pass counts "A" and moves `start` to 3, the second counts "B" and
            // moves it to 6, past the size of 4. The counts per feature can therefore add up to
            // more than the number of pending findings.
            size_t comma = finding.feature.find(", ", start);
            if (comma == std::string::npos) comma = finding.feature.size();
            ++byFeature[finding.feature.substr(start, comma - start)];
            start = comma + 2;
        }
    }
    if (!byFeature.empty()) {
        out << "pending until their features are built:";
        const char* separator = " ";
        for (const auto& [feature, count] : byFeature) {
            out << separator << feature << " (" << count << ")";
            separator = ", ";
        }
        out << "\n";
    }
    out << errors.size() << " error(s), " << pending.size() << " pending"
        << (strict ? " (strict: pending counts as an error)" : "") << "\n";
}

}  // namespace kuji::content_check
