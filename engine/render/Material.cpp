/*
 * Holds a shader name with its colours, floats and textures in three maps, and fills them from
 * JSON. The setters raise version_, which tells a cache that its derived data is out of date.
 * Getters return a fallback without adding an entry, so the Has methods are the way to tell a
 * missing property from a stored zero. Loading goes through the same setters and reports problems
 * to the context as it goes, so one bad entry does not lose the others.
 */
#include "engine/render/Material.h"

#include <cmath>

namespace engine {

// Writes the map directly, so a new material still has version 1.
Material::Material(std::string shader) : shader_(std::move(shader)) { colors_[kMainColor] = Color::white; }

// The copied map replaces the white main colour set by the constructor. The version is not copied
// but starts at 1 again, so a version means something only together with the material it came
// from.
std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>(shader_);
    copy->colors_ = colors_;
    copy->floats_ = floats_;
    copy->textures_ = textures_;
    copy->SetName(Name() + " (Instance)");
    return copy;
}

void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    // The version rises even when the new value equals the old one.
    ++version_;
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::clear : it->second;
}

void Material::SetColor(std::string_view name, const Color& color) {
    // The map's transparent comparison accepts a string_view, so a std::string is built only when
    // a new entry is added.
    auto it = colors_.find(name);
    if (it == colors_.end())
        colors_.emplace(std::string(name), color);
    else
        it->second = color;
    ++version_;
}

bool Material::HasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    if (it == floats_.end())
        floats_.emplace(std::string(name), value);
    else
        it->second = value;
    ++version_;
}

bool Material::HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

const std::string& Material::GetTexture(std::string_view name) const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    auto it = textures_.find(name);
    return it == textures_.end() ? none : it->second;
}

void Material::SetTexture(std::string_view name, std::string picture) {
    auto it = textures_.find(name);
    if (it == textures_.end())
        textures_.emplace(std::string(name), std::move(picture));
    else
        it->second = std::move(picture);
    ++version_;
}

bool Material::HasTexture(std::string_view name) const { return textures_.find(name) != textures_.end(); }

namespace {

// Reads {"name": value, ...} with `read` per member.
template <class Read>
void ReadTable(const Json& json, const std::string& path, LoadContext& context, Read read) {
    // A table of the wrong type is reported once and skipped as a whole.
    if (!json.is_object()) {
        context.Error(path, "expected an object of named properties, got " + DescribeJson(json));
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) read(it.key(), it.value(), JoinPath(path, it.key()));
}

}  // namespace

// The result may be partly filled when entries were bad, so a non-null return does not mean
// success; the errors in the context tell that.
std::unique_ptr<Material> Material::FromJson(const Json& json, LoadContext& context, const std::string& jsonPath) {
    if (!json.is_object()) {
        context.Error(jsonPath, "expected a material object, got " + DescribeJson(json));
        return nullptr;
    }
    // Starts from the defaults, so content that leaves out the main colour keeps white.
    auto material = std::make_unique<Material>();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        std::string path = JoinPath(jsonPath, key);
        // The kind belongs to the content file, not to the material, and must be let through or it
        // would be reported as an unknown field.
        if (key == "kind") continue;
        if (key == "name" || key == "shader") {
            if (!value.is_string()) {
                context.Error(path, "expected a string, got " + DescribeJson(value));
                continue;
            }
            if (key == "name")
                material->SetName(value.get<std::string>());
            else
                material->SetShader(value.get<std::string>());
        } else if (key == "colors") {
            ReadTable(value, path, context, [&](const std::string& name, const Json& entry, const std::string& at) {
                Color color = Color::white;
                // The colour reader returns no result, so an unchanged error count is the sign
                // that it succeeded. On failure the property keeps its earlier value.
                size_t before = context.errors.size();
                FieldCodec<Color>::Read(entry, color, context, at);
                if (context.errors.size() == before) material->SetColor(name, color);
            });
        } else if (key == "floats") {
            ReadTable(value, path, context, [&](const std::string& name, const Json& entry, const std::string& at) {
                float number;
                // The number has no starting value and may be used only when the read succeeds.
                if (ReadNumberAs(entry, number, context, at)) material->SetFloat(name, number);
            });
        } else if (key == "textures") {
            ReadTable(value, path, context, [&](const std::string& name, const Json& entry, const std::string& at) {
                if (entry.is_string())
                    material->SetTexture(name, entry.get<std::string>());
                else
                    context.Error(at, "expected a picture name, got " + DescribeJson(entry));
            });
        } else {
            context.Error(path, "unknown field");
        }
    }
    return material;
}

}  // namespace engine
