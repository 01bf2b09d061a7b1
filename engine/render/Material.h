#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "engine/math/Color.h"

namespace engine {

// A shader by name and its named properties: colours ("_Color" is the main colour, white by
// default), floats and textures (a texture is a picture id such as "Pictures/Ninja"). Shared
// materials are assets; a renderer's GetMaterial() makes a per-object copy.
//
// Content (a file of kind "Material", by default under "Materials/", or written in place of a
// renderer's material slot):
//   {"shader": "Standard", "colors": {"_Color": "#FF8000", "_EmissionColor": [1, 0, 0, 1]},
//    "floats": {"_Glossiness": 0.2}, "textures": {"_MainTex": "Pictures/Wood"}}
class Material : public Object {
public:
    static constexpr const char* kMainColor = "_Color";
    static constexpr const char* kDefaultShader = "Standard";

    explicit Material(std::string shader = kDefaultShader);

    // A copy with the same shader and properties, named "<name> (Instance)".
    std::unique_ptr<Material> Clone() const;

    const std::string& Shader() const { return shader_; }
    void SetShader(std::string shader);

    // Missing properties read as clear colour (0, 0, 0, 0), 0 and "".
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& color);
    bool HasColor(std::string_view name) const;
    Color MainColor() const { return GetColor(kMainColor); }
    void SetMainColor(const Color& color) { SetColor(kMainColor, color); }

    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    bool HasFloat(std::string_view name) const;

    const std::string& GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::string picture);
    bool HasTexture(std::string_view name) const;

    using Colors = std::map<std::string, Color, std::less<>>;
    using Floats = std::map<std::string, float, std::less<>>;
    using Textures = std::map<std::string, std::string, std::less<>>;
    const Colors& AllColors() const { return colors_; }
    const Floats& AllFloats() const { return floats_; }
    const Textures& AllTextures() const { return textures_; }

    // Bumped by every change, so drawing can cache what it derives from a material.
    uint64_t Version() const { return version_; }

    // Reads a material object; problems go to `context` under `jsonPath`; null only when `json`
    // is not an object.
    static std::unique_ptr<Material> FromJson(const Json& json, LoadContext& context, const std::string& jsonPath = "");

private:
    std::string shader_;
    Colors colors_;
    Floats floats_;
    Textures textures_;
    uint64_t version_ = 1;
};

}  // namespace engine
