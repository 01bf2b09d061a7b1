/*
 * Keeps the layer names and the matrix of which layers collide, and fills both from JSON. A load
 * parses the text into a scratch table, reads names before ignored pairs because pairs refer to
 * layers by name, and then copies the result over the live table. Lookups and edits go through
 * Table() to that same live table. Changes to it raise a version number, so a caller that keeps
 * derived data can compare versions instead of contents.
 */
#include "engine/core/Layers.h"

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/EngineLocal.h"
#include "engine/core/JsonText.h"
#include "engine/core/Serialization.h"

namespace engine {

namespace {

// Bit b of masks[a] says whether layers a and b collide. Each pair is stored twice, in masks[a]
// and masks[b], and every writer must change both to keep the matrix symmetric. An empty name
// marks an unnamed layer, which still has a working mask.
struct LayerTable {
    std::array<std::string, Layers::kCount> names;
    std::array<uint32_t, Layers::kCount> masks;
    uint64_t version = 1;

    LayerTable() { SetDefaults(); }
    void SetDefaults() {
        for (auto& name : names) name.clear();
        names[0] = "Default";
        masks.fill(Layers::kAll);
        // Counts on from the old value rather than starting over, so a reset also shows up as a
        // change.
        ++version;
    }
};

EngineLocal<LayerTable> table;  // each engine loads its own

LayerTable& Table() { return table.Value(); }

bool InRange(int layer) { return layer >= 0 && layer < Layers::kCount; }

// False when there is no usable list at all (the current names then stay).
bool ReadNames(const Json& json, LayerTable& table, std::vector<ContentError>& errors, const std::string& file) {
    if (!json.is_array()) {
        errors.push_back({file, "/layers", "expected an array of layer names, got " + DescribeJson(json)});
        return false;
    }
    if (json.size() > static_cast<size_t>(Layers::kCount))
        errors.push_back({file, "/layers",
                          "expected at most 32 layer names, got " + std::to_string(json.size())});
    // The position in the array is the layer index, so a skipped entry leaves its layer unnamed
    // and does not shift the later ones.
    for (size_t i = 0; i < json.size() && i < static_cast<size_t>(Layers::kCount); ++i) {
        const std::string path = JoinPath("/layers", i);
        if (!json[i].is_string()) {
            errors.push_back({file, path, "expected a layer name, got " + DescribeJson(json[i])});
            continue;
        }
        std::string name = json[i].get<std::string>();
        if (name.empty()) continue;
        bool duplicate = false;
        // Compares with the names accepted so far, so the first use wins: in ["Default", "Water",
        // "Water"] layer 1 is Water and layer 2 stays unnamed. This relies on the caller passing a
        // table with its names cleared.
        for (size_t j = 0; j < i; ++j)
            if (table.names[j] == name) {
                errors.push_back({file, path, "layer name " + json[i].dump() + " is already layer " + std::to_string(j)});
                duplicate = true;
                break;
            }
        if (!duplicate) table.names[i] = std::move(name);
    }
    return true;
}

int FindIn(const LayerTable& table, std::string_view name) {
    // Without this test an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    for (int i = 0; i < Layers::kCount; ++i)
        if (table.names[i] == name) return i;
    return -1;
}

void ReadIgnored(const Json& json, LayerTable& table, std::vector<ContentError>& errors, const std::string& file) {
    if (!json.is_array()) {
        errors.push_back({file, "/ignore", "expected an array of pairs of layer names, got " + DescribeJson(json)});
        return;
    }
    for (size_t i = 0; i < json.size(); ++i) {
        const Json& pair = json[i];
        const std::string path = JoinPath("/ignore", i);
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            errors.push_back({file, path, "expected a pair of layer names, got " + DescribeJson(pair)});
            continue;
        }
        int layers[2];
        bool known = true;
        // Looks up both sides before giving up, so a pair with two unknown names reports both.
        for (size_t side = 0; side < 2; ++side) {
            layers[side] = FindIn(table, pair[side].get<std::string>());
            if (layers[side] < 0) {
                errors.push_back({file, JoinPath(path, side), "unknown layer " + pair[side].dump()});
                known = false;
            }
        }
        if (!known) continue;
        // Ignoring layers 1 and 3 clears bit 3 in masks[1], giving 0xFFFFFFF7, and bit 1 in
        // masks[3], giving 0xFFFFFFFD. A pair naming one layer twice stops that layer from
        // colliding with itself.
        table.masks[layers[0]] &= ~(1u << layers[1]);
        table.masks[layers[1]] &= ~(1u << layers[0]);
    }
}

}  // namespace

int Layers::NameToLayer(std::string_view name) { return FindIn(Table(), name); }

// The reference is to the live table's own string, so its text changes with a later load or
// rename; copy it to keep the old name.
const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    return InRange(layer) ? Table().names[layer] : none;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

bool Layers::Collide(int a, int b) {
    // The range checks come first because they guard both the array index and the shift.
    return InRange(a) && InRange(b) && (Table().masks[a] & (1u << b)) != 0;
}

uint32_t Layers::CollisionMask(int layer) { return InRange(layer) ? Table().masks[layer] : 0u; }

void Layers::SetCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) return;
    LayerTable& table = Table();
    if (collide) {
        table.masks[a] |= 1u << b;
        table.masks[b] |= 1u << a;
    } else {
        table.masks[a] &= ~(1u << b);
        table.masks[b] &= ~(1u << a);
    }
    // Raised even when the pair already had this setting, so a new version does not prove that the
    // matrix differs.
    ++table.version;
}

std::vector<ContentError> Layers::LoadText(const std::string& text, const std::string& file) {
    std::vector<ContentError> errors;
    Json root;
    // This return and the next come before the live table is touched, so text that does not parse,
    // or is not an object, leaves names and matrix as they were.
    if (std::string problem = JsonText::Parse(text, root); !problem.empty()) {
        errors.push_back({file, "", problem});
        return errors;
    }
    if (!root.is_object()) {
        errors.push_back({file, "", "expected an object with \"layers\" and \"ignore\", got " + DescribeJson(root)});
        return errors;
    }
    LayerTable loaded;
    loaded.names.fill({});
    // The matrix starts again with every pair colliding, so a load drops earlier SetCollision
    // changes even when the text has no "ignore".
    loaded.masks.fill(kAll);
    bool named = false;
    if (!root.contains("layers"))
        errors.push_back({file, "/layers", "missing: expected an array of layer names"});
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == "layers")
            named = ReadNames(it.value(), loaded, errors, file);
        else if (it.key() != "ignore")
            errors.push_back({file, JoinPath("", it.key()), "unknown field"});
    }
    // With no usable name list the current names stay, and they must be in place before the pairs
    // below are looked up.
    if (!named) loaded.names = Table().names;
    if (root.contains("ignore")) ReadIgnored(root["ignore"], loaded, errors, file);

    LayerTable& table = Table();
    // Copies names and masks but not the scratch table's version, which started from its own low
    // count; the live one has to keep rising.
    table.names = loaded.names;
    table.masks = loaded.masks;
    ++table.version;
    return errors;
}

std::vector<ContentError> Layers::LoadFile(const std::string& path, const std::string& file) {
    std::ifstream in(path, std::ios::binary);
    // Returns before any parsing, so a file that cannot be opened leaves the table unchanged.
    if (!in) return {{file, "", "cannot be read"}};
    std::stringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), file);
}

std::vector<ContentError> Layers::LoadContent(const std::string& contentRoot) {
    return LoadFile(contentRoot + "/Physics.json", "content/Physics.json");
}

void Layers::ResetToBuiltIn() { Table().SetDefaults(); }

bool Layers::SetName(int layer, std::string name) {
    LayerTable& table = Table();
    if (!InRange(layer) || name.empty()) return false;
    int existing = FindIn(table, name);
    // A layer may be given the name it already has: that succeeds and still raises the version.
    if (existing >= 0 && existing != layer) return false;
    table.names[layer] = std::move(name);
    ++table.version;
    return true;
}

// Unnamed layers are left out, so a position in the result is not a layer index: with only layers
// 0 and 5 named, the second entry is layer 5.
std::vector<std::string> Layers::Names() {
    std::vector<std::string> names;
    for (const auto& name : Table().names)
        if (!name.empty()) names.push_back(name);
    return names;
}

uint64_t Layers::Version() { return Table().version; }

}  // namespace engine
