/*
 * Reads the names file into lists of needs and tells which features have landed. Reader takes the
 * features first, then each other member, and checks that every feature used there is declared. A
 * name asked for by several features is kept once with all of them, while tuning needs stay
 * separate per feature and skill. Afterwards Landed tests a feature's markers against the type
 * registry, and LandedOf and Label build on it to choose the feature a finding should name.
 */
#include "tools/content_check/LiteralNames.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/io/JsonFile.h"

namespace kuji::content_check {
namespace {

using Json = nlohmann::json;

const char* const kListNames[] = {"prefabs", "fxPrefab", "skills", "explosions"};
const char* const kParameterTypes[] = {"trigger", "bool", "int", "float"};

class Reader {
public:
    explicit Reader(LiteralNames& out) : out_(out) {}

    std::string Read(const Json& document) {
        if (!document.is_object()) return "expected an object";
        // Features first: the name lists refer to them.
        if (!document.contains("features")) return "/features: missing";
        // The loop below cannot be relied on for this order: nlohmann::json sorts object keys by
        // default, so "castSkills" or "effects" would come before "features" and KnownFeature
        // would reject their entries.
        ReadFeatures(document["features"]);
        // Stops at the first member that fails. An unknown key is an error too, so a misspelt
        // member is reported and not silently skipped.
        for (auto it = document.begin(); it != document.end() && error_.empty(); ++it) {
            const std::string& key = it.key();
            if (key == "features") continue;
            else if (key == "lists") ReadLists(it.value());
            else if (key == "effects") ReadNames(it.value(), "/effects", out_.effects);
            else if (key == "strings") ReadNames(it.value(), "/strings", out_.strings);
            else if (key == "resources") ReadNames(it.value(), "/resources", out_.resources);
            else if (key == "castSkills") ReadNames(it.value(), "/castSkills", out_.castSkills);
            else if (key == "characterParameters") ReadParameters(it.value());
            else if (key == "tuning") ReadTuning(it.value());
            else Fail("/" + key, "unknown member");
        }
        return error_;
    }

private:
    void Fail(const std::string& path, const std::string& message) {
        // The first problem is kept; later calls do not overwrite it.
        if (error_.empty()) error_ = path + ": " + message;
    }

    bool KnownFeature(const std::string& feature, const std::string& path) {
        if (out_.features.count(feature)) return true;
        Fail(path, "feature \"" + feature + "\" is not declared under /features");
        return false;
    }

    void ReadFeatures(const Json& json) {
        if (!json.is_object()) return Fail("/features", "expected an object of feature: {\"needs\": [...]}");
        for (auto it = json.begin(); it != json.end(); ++it) {
            std::string path = "/features/" + it.key();
            // A feature that is not an object, or has no "needs", becomes a null value here, so
            // the array test below reports all these cases with one message.
            const Json& needs = it.value().is_object() && it.value().contains("needs") ? it.value()["needs"] : Json();
            // An empty list must be refused: Landed uses all_of, which is true for no markers, so
            // such a feature would count as landed at once.
            if (!needs.is_array() || needs.empty())
                return Fail(path, "expected {\"needs\": [\"Type\" or \"Type.member\", ...]}");
            std::vector<std::string>& markers = out_.features[it.key()];
            for (const Json& marker : needs) {
                if (!marker.is_string() || marker.get<std::string>().empty())
                    return Fail(path + "/needs", "expected type names");
                markers.push_back(marker.get<std::string>());
            }
        }
    }

    // {"feature": ["Name", ...], ...}: names filed under the features that ask for them.
    void ReadNames(const Json& json, const std::string& path, std::vector<NameNeed>& out) {
        if (!json.is_object()) return Fail(path, "expected an object of feature: [names]");
        for (auto it = json.begin(); it != json.end(); ++it) {
            std::string featurePath = path + "/" + it.key();
            if (!KnownFeature(it.key(), featurePath)) return;
            if (!it.value().is_array()) return Fail(featurePath, "expected an array of names");
            for (const Json& name : it.value()) {
                if (!name.is_string() || name.get<std::string>().empty())
                    return Fail(featurePath, "expected names (non-empty strings)");
                Add(out, name.get<std::string>(), it.key());
            }
        }
    }

    static void Add(std::vector<NameNeed>& out, const std::string& name, const std::string& feature) {
        // Repeats are merged by name. "Dog" under features A and B becomes one need with the
        // features A and B, in the order they were read, which is also the order LandedOf tries
        // them in.
        auto found = std::find_if(out.begin(), out.end(), [&](const NameNeed& need) { return need.name == name; });
        if (found == out.end()) {
            out.push_back({name, {feature}});
        } else if (std::find(found->features.begin(), found->features.end(), feature) == found->features.end()) {
            found->features.push_back(feature);
        }
    }

    void ReadLists(const Json& json) {
        if (!json.is_object()) return Fail("/lists", "expected an object of list: {feature: [names]}");
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (std::find(std::begin(kListNames), std::end(kListNames), it.key()) == std::end(kListNames))
                return Fail("/lists/" + it.key(), "not a named list of the catalogue");
            // The entry in `lists` is created here, so a list that the file leaves out has no key
            // in the map.
            ReadNames(it.value(), "/lists/" + it.key(), out_.lists[it.key()]);
        }
    }

    // {"feature": {"Name": "trigger", ...}, ...}
    void ReadParameters(const Json& json) {
        if (!json.is_object()) return Fail("/characterParameters", "expected an object of feature: {name: type}");
        for (auto it = json.begin(); it != json.end(); ++it) {
            std::string path = "/characterParameters/" + it.key();
            if (!KnownFeature(it.key(), path)) return;
            if (!it.value().is_object()) return Fail(path, "expected an object of name: type");
            for (auto parameter = it.value().begin(); parameter != it.value().end(); ++parameter) {
                const Json& type = parameter.value();
                if (!type.is_string() || std::find(std::begin(kParameterTypes), std::end(kParameterTypes),
                                                   type.get<std::string>()) == std::end(kParameterTypes))
                    return Fail(path + "/" + parameter.key(), "expected \"trigger\", \"bool\", \"int\" or \"float\"");
                auto found = std::find_if(out_.characterParameters.begin(), out_.characterParameters.end(),
                                          [&](const ParameterNeed& need) { return need.name == parameter.key(); });
                if (found != out_.characterParameters.end()) {
                    // One parameter has one type, so features that share it must agree on it.
                    if (found->type != type.get<std::string>())
                        return Fail(path + "/" + parameter.key(), "declared with another type elsewhere");
                    // No test for repeats is needed: a JSON object holds each name once, so one
                    // feature cannot bring the same parameter twice.
                    found->features.push_back(it.key());
                } else {
                    out_.characterParameters.push_back({parameter.key(), type.get<std::string>(), {it.key()}});
                }
            }
        }
    }

    // {"feature": {"Skill": ["field", ...]}, ...}
    void ReadTuning(const Json& json) {
        if (!json.is_object()) return Fail("/tuning", "expected an object of feature: {skill: [fields]}");
        for (auto it = json.begin(); it != json.end(); ++it) {
            std::string path = "/tuning/" + it.key();
            if (!KnownFeature(it.key(), path)) return;
            if (!it.value().is_object()) return Fail(path, "expected an object of skill: [fields]");
            for (auto skill = it.value().begin(); skill != it.value().end(); ++skill) {
                // Each pair of feature and skill gets its own entry, even when another feature
                // lists the same skill, so a need has just one feature to be judged by.
                TuningNeed need{skill.key(), {}, it.key()};
                if (!skill.value().is_array()) return Fail(path + "/" + skill.key(), "expected an array of fields");
                for (const Json& field : skill.value()) {
                    if (!field.is_string()) return Fail(path + "/" + skill.key(), "expected field names");
                    need.fields.push_back(field.get<std::string>());
                }
                out_.tuning.push_back(std::move(need));
            }
        }
    }

    LiteralNames& out_;
    std::string error_;
};

}  // namespace

std::string LiteralNames::Read(const std::filesystem::path& file, LiteralNames& out) {
    Json document;
    if (std::string problem = engine::JsonFile::Read(file, document); !problem.empty())
        return file.string() + ": " + problem;
    if (std::string problem = FromJson(document, out); !problem.empty()) return file.string() + ": " + problem;
    return {};
}

std::string LiteralNames::FromJson(const nlohmann::json& document, LiteralNames& out) {
    // Starts from empty, so nothing from an earlier read is mixed in. After a failure `out` may
    // hold the part read before the problem, so use it only when the returned string is empty.
    out = LiteralNames{};
    return Reader(out).Read(document);
}

bool LiteralNames::MarkerRegistered(const std::string& marker) {
    // The first dot splits the marker: "Type.member" looks up "Type", then "member" as a field or
    // an operation. Without a dot, substr takes the whole string and the type alone is enough.
    size_t dot = marker.find('.');
    const engine::TypeInfo* type = engine::TypeRegistry::Find(marker.substr(0, dot));
    if (!type) return false;
    if (dot == std::string::npos) return true;
    std::string member = marker.substr(dot + 1);
    return type->FindField(member) || type->FindOperation(member);
}

bool LiteralNames::Landed(const std::string& feature) const {
    auto found = features.find(feature);
    // A feature that was never declared has not landed.
    if (found == features.end()) return false;
    return std::all_of(found->second.begin(), found->second.end(), MarkerRegistered);
}

std::string LiteralNames::LandedOf(const std::vector<std::string>& candidates) const {
    // The order of the candidates decides: if A and B have both landed, A is returned.
    for (const std::string& feature : candidates)
        if (Landed(feature)) return feature;
    return {};
}

std::string LiteralNames::Label(const std::vector<std::string>& candidates) const {
    if (std::string landed = LandedOf(candidates); !landed.empty()) return landed;
    std::string label;
    // Gives "A, B" for two features that have not landed. ContentReport::Print splits on the same
    // ", " to count them, so the two must change together, and a feature's name must not contain
    // that separator.
    for (const std::string& feature : candidates) label += (label.empty() ? "" : ", ") + feature;
    return label;
}

}  // namespace kuji::content_check
