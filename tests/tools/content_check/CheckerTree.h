/*
 * Gives a test its own copy of the fixture tree to damage and check. The free functions build
 * Change values, Apply carries each one out on the copy, and Check runs the checker over the
 * result. The folder on disk is the shared state: changes pile up in call order, and a later Check
 * sees all of them. The constructor makes the copy and the destructor deletes it, so two trees
 * alive in one process need different names.
 */
#pragma once
// A copy of the checker's clean fixture tree in a temporary folder named "content", changed by
// JSON patches, file removals and whole files, then checked.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/JsonFile.h"
#include "tools/content_check/ContentChecker.h"

namespace checker {

inline const std::filesystem::path kFixtures = std::filesystem::path(KUJI_FIXTURES_DIR) / "checker";

// One change to the tree: a JSON patch of a file, a removed file, or a file written whole.
struct Change {
    enum class Kind { Patch, Delete, Write };
    Kind kind;
    std::string path;  // resource path, "Scene"
    std::string text;  // the patch operations, or the file
};

// The value is pasted in as raw JSON, so a string brings its own quotes: 7 writes a number,
// "\"bool\"" a string.
inline Change Replace(std::string path, std::string pointer, std::string value) {
    return {Change::Kind::Patch, std::move(path),
            R"([{"op": "replace", "path": ")" + pointer + R"(", "value": )" + value + "}]"};
}
// In an array an index inserts before that entry and "-" appends. On an object the member is set,
// even if it was there.
inline Change Add(std::string path, std::string pointer, std::string value) {
    return {Change::Kind::Patch, std::move(path),
            R"([{"op": "add", "path": ")" + pointer + R"(", "value": )" + value + "}]"};
}
inline Change Remove(std::string path, std::string pointer) {
    return {Change::Kind::Patch, std::move(path), R"([{"op": "remove", "path": ")" + pointer + R"("}])"};
}
inline Change Delete(std::string path) { return {Change::Kind::Delete, std::move(path), ""}; }
inline Change Write(std::string path, std::string text) { return {Change::Kind::Write, std::move(path), std::move(text)}; }

class CheckerTree {
public:
    explicit CheckerTree(const std::string& name) {
        engine::Log::SetEcho(false);
        folder_ = std::filesystem::temp_directory_path() /
                  ("kuji_content_check_" + std::to_string(::getpid()) + "_" + name);
        // A process id can come round again, so whatever an earlier run left under this name goes
        // first.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::copy(kFixtures / "Base", Root(), std::filesystem::copy_options::recursive);
    }
    ~CheckerTree() {
        std::error_code error;
        // With the error code a failed removal does not throw out of the destructor.
        std::filesystem::remove_all(folder_, error);
    }

    std::filesystem::path Root() const { return folder_ / "content"; }

    // Empty string on success.
    std::string Apply(const Change& change) const {
        std::filesystem::path file = Root() / (change.path + ".json");
        switch (change.kind) {
            case Change::Kind::Delete:
                return std::filesystem::remove(file) ? "" : "no file " + change.path;
            case Change::Kind::Write:
                std::filesystem::create_directories(file.parent_path());
                std::ofstream(file) << change.text;
                return "";
            case Change::Kind::Patch: {
                nlohmann::json document;
                if (std::string problem = engine::JsonFile::Read(file, document); !problem.empty()) return problem;
                try {
                    // A pointer to nothing, or text that is not JSON, throws before the file is
                    // opened for writing, so the file keeps its old content.
                    document = document.patch(nlohmann::json::parse(change.text));
                } catch (const std::exception& error) {
                    return change.path + ": " + error.what();
                }
                std::ofstream(file) << document.dump(2);
                return "";
            }
        }
        return "unknown change";
    }

    kuji::content_check::ContentReport Check(bool strict = false) const {
        kuji::content_check::ContentReport report;
        std::string problem;
        kuji::content_check::ContentChecker::Options options{Root(), kFixtures / "literal_names.json", strict};
        kuji::content_check::ContentChecker::Run(options, report, problem);
        return report;
    }

private:
    std::filesystem::path folder_;
};

// Keeps the order of the findings, so a comparison of the texts also compares their order.
inline std::vector<std::string> Texts(const std::vector<kuji::content_check::Finding>& findings) {
    std::vector<std::string> texts;
    for (const auto& finding : findings) texts.push_back(finding.ToString());
    return texts;
}

}  // namespace checker
