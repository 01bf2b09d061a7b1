#pragma once
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Serialization.h"

namespace engine {

// Reads the members of one JSON object of a content file, reporting every problem to the load
// context with the member's JSON path. Used by the animation readers (clips, controllers).
class ContentReader {
public:
    ContentReader(const Json& object, LoadContext& context, std::string path);

    // False (with an error) when the value is not an object; the other calls then read nothing.
    bool IsObject() const { return isObject_; }
    const std::string& Path() const { return path_; }
    std::string PathOf(const char* key) const { return JoinPath(path_, key); }
    LoadContext& Context() const { return context_; }

    bool Has(const char* key) const;
    const Json* Get(const char* key) const;  // null when absent
    // Members not in `known` are errors: typos must not pass silently.
    void RejectUnknown(std::initializer_list<const char*> known) const;

    // Each returns true when the member was present and valid; `out` keeps its value otherwise.
    bool ReadFloat(const char* key, float& out, bool required = false) const;
    bool ReadInt(const char* key, int& out, bool required = false) const;
    bool ReadBool(const char* key, bool& out, bool required = false) const;
    bool ReadString(const char* key, std::string& out, bool required = false) const;
    // An array member; false (with an error) when present but not an array.
    const Json* GetArray(const char* key, bool required = false) const;

    void Error(const char* key, const std::string& message) const { context_.Error(PathOf(key), message); }

private:
    const Json* Member(const char* key, bool required) const;

    const Json& object_;
    LoadContext& context_;
    std::string path_;
    bool isObject_;
};

}  // namespace engine
