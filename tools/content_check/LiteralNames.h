#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace kuji::content_check {

// A name the game asks for by literal, with the features whose code asks for it.
struct NameNeed {
    std::string name;
    std::vector<std::string> features;
};

// A parameter the character's animator must declare.
struct ParameterNeed {
    std::string name;
    std::string type;  // "trigger", "bool", "int", "float"
    std::vector<std::string> features;
};

// The tuning arrays a skill's power reads at every level.
struct TuningNeed {
    std::string skill;
    std::vector<std::string> fields;
    std::string feature;
};

// The data file of the names the game asks for by literal (literal_names.json). Every name is
// filed under the features that ask for it; a feature has landed once the component types and
// members it lists are registered by the code, so names of features not built yet can be told
// apart (pending) from names that are really missing.
class LiteralNames {
public:
    // Empty string on success, else what is wrong with the file.
    static std::string Read(const std::filesystem::path& file, LiteralNames& out);
    static std::string FromJson(const nlohmann::json& document, LiteralNames& out);

    // A feature has landed when every marker it needs is registered.
    bool Landed(const std::string& feature) const;
    // "Type" or "Type.member" (a serialised field or an operation registered on the type).
    static bool MarkerRegistered(const std::string& marker);

    // The first landed feature among `features`, else "".
    std::string LandedOf(const std::vector<std::string>& features) const;
    bool AnyLanded(const std::vector<std::string>& features) const { return !LandedOf(features).empty(); }
    // The feature to name in a finding: the first landed one, else every one, joined.
    std::string Label(const std::vector<std::string>& features) const;

    std::map<std::string, std::vector<std::string>> features;  // feature -> markers
    std::map<std::string, std::vector<NameNeed>> lists;         // "prefabs", "fxPrefab", "skills", "explosions"
    std::vector<NameNeed> effects;
    std::vector<NameNeed> strings;
    std::vector<NameNeed> resources;
    std::vector<NameNeed> castSkills;
    std::vector<ParameterNeed> characterParameters;
    std::vector<TuningNeed> tuning;
};

}  // namespace kuji::content_check
