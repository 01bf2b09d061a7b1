/*
 * Turns JSON values into field values and reports whatever does not fit to the LoadContext, with
 * the path of the offending value. The small text helpers build those paths and messages. Numbers,
 * arrays, colours and enum values are read on the spot. Object references take two routes: an
 * asset is loaded and assigned at once, while a node in the same file is looked up by a deferred
 * task.
 */
#include "engine/core/Serialization.h"

#include <charconv>
#include <cstdio>

namespace engine {

// Scalars are shown as written, strings with their quotes; arrays and objects are merely named,
// which keeps a message short however large the value.
std::string DescribeJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case Json::value_t::string: return value.dump();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return value.dump();
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
}

// Paths are made for every field read, so each is built in one allocation.
std::string JoinPath(const std::string& base, const std::string& key) {
    std::string path;
    path.reserve(base.size() + 1 + key.size());
    path += base;
    path += '/';
    // JSON pointer escaping of '~' and '/'.
    for (char c : key) {
        // Each character is looked at once, so a '~' written here is not escaped again: the key
        // "a/b~c" becomes "a~1b~0c".
        if (c == '~')
            path += "~0";
        else if (c == '/')
            path += "~1";
        else
            path += c;
    }
    return path;
}

std::string JoinPath(const std::string& base, size_t index) {
    // Room enough for the 20 digits of the largest 64-bit index. to_chars writes no terminating
    // zero, so the length comes from the end pointer.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    std::string path;
    path.reserve(base.size() + 1 + static_cast<size_t>(end - digits));
    path += base;
    path += '/';
    path.append(digits, static_cast<size_t>(end - digits));
    return path;
}

// Whole numbers lose their decimals: 5.0 gives "5" and 0.25 gives "0.25". The limit keeps the cast
// within the range of long long; 1e15 itself, larger values and non-finite ones go through %g.
std::string ShortNumber(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A bound that is not finite counts as absent. Limits of 0 and 1 give "from 0 to 1"; with neither
// bound the text is empty.
std::string BoundsText(const FieldBounds& bounds) {
    const bool low = std::isfinite(bounds.min), high = std::isfinite(bounds.max);
    if (low && high) return "from " + ShortNumber(bounds.min) + " to " + ShortNumber(bounds.max);
    if (low) return "of at least " + ShortNumber(bounds.min);
    if (high) return "of at most " + ShortNumber(bounds.max);
    return "";
}

// On failure the error is reported and `out` keeps its old value. JSON true and false do not count
// as numbers.
bool ReadNumber(const Json& json, double& out, LoadContext& context, const std::string& path) {
    if (!json.is_number()) {
        context.Error(path, "expected a number, got " + DescribeJson(json));
        return false;
    }
    out = json.get<double>();
    return true;
}

// The length must match exactly. A bad element stops the reading with its own path, such as
// "/size/1", but the elements before it have already been written to `out`.
bool ReadFloatArray(const Json& json, float* out, int count, LoadContext& context, const std::string& path,
                    const char* what) {
    if (!json.is_array() || static_cast<int>(json.size()) != count) {
        context.Error(path, std::string("expected ") + what + ", got " + DescribeJson(json));
        return false;
    }
    for (int i = 0; i < count; ++i)
        if (!ReadNumberAs(json[i], out[i], context, JoinPath(path, static_cast<size_t>(i)))) return false;
    return true;
}

// Takes either hex text or three or four numbers. After an error `out` keeps the value it had.
void FieldCodec<Color>::Read(const Json& json, Color& out, LoadContext& context, const std::string& path) {
    if (json.is_string()) {
        std::string text = json.get<std::string>();
        unsigned value = 0;
        // The lengths 7 and 9 include the '#'. Checking every digit first matters because stoul
        // throws when it finds no number and otherwise stops quietly at the first bad character.
        bool ok = !text.empty() && text[0] == '#' && (text.size() == 7 || text.size() == 9) &&
                  text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (ok) {
            value = static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16));
            // Six digits get an opaque alpha appended: "#FF8000" is read as 0xFF8000 and becomes
            // 0xFF8000FF.
            out = Color::FromHex(text.size() == 7 ? (value << 8) | 0xFFu : value);
            return;
        }
        context.Error(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + DescribeJson(json));
        return;
    }
    if (json.is_array() && (json.size() == 3 || json.size() == 4)) {
        // With three numbers the fourth stays 1, an opaque alpha. Reading into this array first
        // keeps a half-read colour out of `out`.
        float values[4] = {1, 1, 1, 1};
        if (ReadFloatArray(json, values, static_cast<int>(json.size()), context, path, "a colour")) {
            out = {values[0], values[1], values[2], values[3]};
        }
        return;
    }
    context.Error(path, "expected a colour ([r, g, b, a] or \"#RRGGBB\"), got " + DescribeJson(json));
}

namespace {
// Shared by every engine, like the type registry: filled before main, then only read.
std::unordered_map<std::type_index, EnumRegistry::Names>& Enums() {
    // Made on first use, so registrations made before main find it whatever order they run in. It
    // is not freed, so lookups during shutdown still work.
    static auto* enums = new std::unordered_map<std::type_index, EnumRegistry::Names>();
    return *enums;
}
}  // namespace

// Adding a type a second time replaces its names.
void EnumRegistry::Add(std::type_index type, Names names) { Enums()[type] = std::move(names); }

// Null for a type without registered names. The pointer stays valid as other types are added,
// since an unordered_map does not move its elements when it grows.
const EnumRegistry::Names* EnumRegistry::Find(std::type_index type) {
    auto it = Enums().find(type);
    return it == Enums().end() ? nullptr : &it->second;
}

bool ReadEnumValue(std::type_index type, const Json& json, int& out, LoadContext& context,
                   const std::string& path) {
    const EnumRegistry::Names* names = EnumRegistry::Find(type);
    // Without registered names there is nothing to check against, so the value is read as a plain
    // number.
    if (json.is_number() && !names) return ReadNumberAs(json, out, context, path);
    // Compared as doubles, so 1.0 matches the value 1, while 1.5 matches nothing instead of being
    // cut down to 1.
    if (json.is_number() && names) {
        // A number must be the value of one of the names.
        for (auto& [name, value] : *names)
            if (json.get<double>() == static_cast<double>(value)) {
                out = value;
                return true;
            }
    }
    if (json.is_string() && names) {
        for (auto& [name, value] : *names)
            if (name == json.get<std::string>()) {
                out = value;
                return true;
            }
    }
    // Reached by an unknown name, a number that belongs to no name, or another kind of value. For
    // names A and B the message begins "expected one of A, B".
    std::string expected = "expected one of ";
    if (names) {
        for (size_t i = 0; i < names->size(); ++i) expected += (i ? ", " : "") + (*names)[i].first;
    } else {
        expected = "expected a number";
    }
    context.Error(path, expected + ", got " + DescribeJson(json));
    return false;
}

// `assign` stores the object and returns a problem text, empty on success; `pickInFile` chooses
// the wanted object from a node. A JSON null clears the reference.
void ReadObjectReference(const Json& json, LoadContext& context, const std::string& path,
                         std::function<std::string(Object*)> assign, std::function<Object*(Node*)> pickInFile,
                         const char* expected) {
    if (json.is_null()) {
        assign(nullptr);
        return;
    }
    auto expectedText = std::string("expected ") + expected +
                        " ({\"ref\": \"path/in/file\"} or {\"asset\": \"Folder/Name\"}), got ";
    // Exactly one key is allowed, so begin() is sure to be the "ref" or "asset" entry.
    if (!json.is_object() || json.size() != 1 || !(json.contains("ref") || json.contains("asset")) ||
        !json.begin().value().is_string()) {
        context.Error(path, expectedText + DescribeJson(json));
        return;
    }
    std::string target = json.begin().value().get<std::string>();
    if (json.contains("asset")) {
        std::string error;
        Object* asset = context.loadAsset ? context.loadAsset(target, error) : nullptr;
        if (!asset) {
            // The loader's own explanation is preferred; the general text serves when it gave none
            // or there is no loader.
            context.Error(path, error.empty() ? "no asset at \"" + target + "\"" : error);
            return;
        }
        // The asset itself is tried first. If it is refused and the root yields no object to pick,
        // the first refusal is the one reported.
        std::string problem = assign(asset);
        // A prefab asset is its root node; a component reference takes the component on that root.
        if (!problem.empty())
            if (auto* root = dynamic_cast<Node*>(asset))
                if (Object* picked = pickInFile(root)) problem = assign(picked);
        if (!problem.empty()) context.Error(path, "asset \"" + target + "\": " + problem);
        return;
    }
    // In-file references are linked once every node of the file exists.
    LoadContext* ctx = &context;
    // The task holds its own copies of the target and both callbacks but just a pointer to the
    // context, which must therefore still exist when the task runs. The text it returns is the
    // problem, empty when the link was made.
    context.Defer(path, [ctx, target, assign, pickInFile]() -> std::string {
        Node* node = ctx->resolveNode ? ctx->resolveNode(target) : nullptr;
        if (!node) return "no node at \"" + target + "\" in this file";
        Object* picked = pickInFile(node);
        if (!picked) return "\"" + target + "\" has no component of the expected type";
        return assign(picked);
    });
}

}  // namespace engine
