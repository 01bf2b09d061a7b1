#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSystem;

// One material slot of a renderer. A slot refers to a shared material (an asset, or one made by
// code that keeps it alive) or holds one of its own: written in place in content, set from a
// shared_ptr, or the per-object copy that GetMaterial() makes (`instance`).
struct MaterialSlot {
    Ref<Material> material;
    std::shared_ptr<Material> owned;  // keeps `material` alive when the slot holds its own
    bool instance = false;            // `material` is this renderer's own copy
};

// Content: a slot is {"asset": "Materials/Red"}, null, or a material object written in place.
// Copies of a renderer share the slot's material; a per-object copy is made again on demand.
template <>
struct FieldCodec<MaterialSlot> {
    static void Read(const Json& json, MaterialSlot& out, LoadContext& context, const std::string& path);
    static void Copy(const MaterialSlot& from, MaterialSlot& to, const CloneMap& map);
};

enum class RendererKind { Mesh, SkinnedMesh, Particles, Line };

// Base of everything drawn: material slots, sorting, bounds. The component's enabled flag is
// the visibility flag: a disabled renderer (or one on an inactive node) is not drawn.
class Renderer : public Component {
public:
    // Serialised fields.
    std::vector<MaterialSlot> materials;
    int sortingLayer = 0;  // drawn in increasing layer, then increasing order
    int sortingOrder = 0;

    virtual RendererKind Kind() const = 0;
    bool IsVisible() const { return IsActiveAndEnabled(); }

    // Node-local box of what is drawn, and the world box around it.
    virtual Bounds LocalBounds() const = 0;
    virtual Bounds WorldBounds() const;

    // The material of the first slot, shared with every other user; null when there is none.
    Material* GetSharedMaterial() const;
    // Puts a shared material in the first slot (kept alive by its owner).
    void SetSharedMaterial(Material* material);
    // Puts a material in the first slot and keeps it alive with this renderer.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of the first slot's material, made on first use (from a default
    // material when the renderer has none); changing it changes no other renderer.
    Material* GetMaterial();

    size_t MaterialCount() const { return materials.size(); }
    std::vector<Material*> GetSharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& shared);
    std::vector<Material*> GetMaterials();  // own copies of every slot

    void OnEnable() override;
    void OnDisable() override;

private:
    Material* InstanceOf(MaterialSlot& slot);

    RenderSystem* system_ = nullptr;
};

}  // namespace engine
