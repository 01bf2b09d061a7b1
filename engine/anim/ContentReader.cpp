/*
 * Reads typed members out of one JSON object and reports problems under the member's path. The
 * typed readers share a route: Member looks the key up and reports it when required but absent,
 * then the reader checks the JSON type. The object and the context are held by reference, so both
 * must outlive the reader.
 */
#include "engine/anim/ContentReader.h"

#include <cmath>

namespace engine {

ContentReader::ContentReader(const Json& object, LoadContext& context, std::string path)
    : object_(object), context_(context), path_(std::move(path)), isObject_(object.is_object()) {
    // A non-object is reported once, here; later lookups find nothing and stay silent.
    if (!isObject_) context_.Error(path_, "expected an object, got " + DescribeJson(object));
}

bool ContentReader::Has(const char* key) const { return isObject_ && object_.contains(key); }

// A member written as null still counts as present, so it fails the type check instead of being
// reported as missing.
const Json* ContentReader::Get(const char* key) const {
    if (!Has(key)) return nullptr;
    return &object_.at(key);
}

void ContentReader::RejectUnknown(std::initializer_list<const char*> known) const {
    if (!isObject_) return;
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        bool listed = false;
        // The key is a std::string, so this compares text, not pointers.
        for (const char* name : known) listed = listed || it.key() == name;
        if (!listed) context_.Error(JoinPath(path_, it.key()), "unknown field");
    }
}

const Json* ContentReader::Member(const char* key, bool required) const {
    const Json* value = Get(key);
    // Without the isObject_ test, a non-object would add one more error for each required key.
    if (!value && required && isObject_) context_.Error(PathOf(key), "missing");
    return value;
}

bool ContentReader::ReadFloat(const char* key, float& out, bool required) const {
    const Json* value = Member(key, required);
    if (!value) return false;
    return ReadNumberAs(*value, out, context_, PathOf(key));
}

bool ContentReader::ReadInt(const char* key, int& out, bool required) const {
    const Json* value = Member(key, required);
    if (!value) return false;
    return ReadNumberAs(*value, out, context_, PathOf(key));
}

bool ContentReader::ReadBool(const char* key, bool& out, bool required) const {
    const Json* value = Member(key, required);
    if (!value) return false;
    if (!value->is_boolean()) {
        Error(key, "expected true or false, got " + DescribeJson(*value));
        return false;
    }
    out = value->get<bool>();
    return true;
}

bool ContentReader::ReadString(const char* key, std::string& out, bool required) const {
    const Json* value = Member(key, required);
    if (!value) return false;
    if (!value->is_string()) {
        Error(key, "expected a string, got " + DescribeJson(*value));
        return false;
    }
    out = value->get<std::string>();
    return true;
}

const Json* ContentReader::GetArray(const char* key, bool required) const {
    const Json* value = Member(key, required);
    if (!value) return nullptr;
    if (!value->is_array()) {
        Error(key, "expected an array, got " + DescribeJson(*value));
        return nullptr;
    }
    return value;
}

}  // namespace engine
