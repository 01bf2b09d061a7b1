/*
 * Keeps a renderer's material slots and its place in the render system. The shared getters and
 * setters read or replace what a slot refers to, while GetMaterial and GetMaterials pass slots
 * through InstanceOf, which swaps the shared material for a private copy and marks the slot. After
 * that swap the shared getters return the copy too. Enabling and disabling add and remove the
 * renderer at its RenderSystem.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderBounds.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void FieldCodec<MaterialSlot>::Read(const Json& json, MaterialSlot& out, LoadContext& context,
                                    const std::string& path) {
    out = MaterialSlot{};
    // An object with neither "asset" nor "ref" is a material written in place, which the slot then
    // owns; other values go to the plain reference codec.
    if (json.is_object() && !json.contains("asset") && !json.contains("ref")) {
        if (auto material = Material::FromJson(json, context, path)) {
            out.owned = std::move(material);
            out.material = out.owned.get();
        }
        return;
    }
    FieldCodec<Ref<Material>>::Read(json, out.material, context, path);
}

void FieldCodec<MaterialSlot>::Copy(const MaterialSlot& from, MaterialSlot& to, const CloneMap&) {
    to.material = from.material;
    to.owned = from.owned;
    // The clone starts out sharing the material, so its first GetMaterial() makes a copy of its
    // own instead of changing the source's.
    to.instance = false;
}

Bounds Renderer::WorldBounds() const {
    return render::TransformBounds(LocalBounds(), GetNode()->LocalToWorld());
}

Material* Renderer::GetSharedMaterial() const { return materials.empty() ? nullptr : materials[0].material.Get(); }

void Renderer::SetSharedMaterial(Material* material) {
    if (materials.empty()) materials.emplace_back();
    materials[0] = MaterialSlot{material, nullptr, false};
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials.empty()) materials.emplace_back();
    // Braced initialisers are evaluated left to right, so get() reads the pointer before the move
    // empties it.
    materials[0] = MaterialSlot{material.get(), std::move(material), false};
}

Material* Renderer::InstanceOf(MaterialSlot& slot) {
    // The flag alone is not enough: if the reference has become null, a new copy is made.
    if (slot.instance && slot.material) return slot.material.Get();
    Material* shared = slot.material.Get();
    std::shared_ptr<Material> copy = shared ? shared->Clone() : std::make_shared<Material>();
    if (!shared) copy->SetName("Default (Instance)");
    // Assigned only after cloning, because it may drop the last owner of the old material.
    slot = MaterialSlot{copy.get(), copy, true};
    return slot.material.Get();
}

Material* Renderer::GetMaterial() {
    if (materials.empty()) materials.emplace_back();
    return InstanceOf(materials[0]);
}

std::vector<Material*> Renderer::GetSharedMaterials() const {
    std::vector<Material*> shared;
    for (const MaterialSlot& slot : materials) shared.push_back(slot.material.Get());
    return shared;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& shared) {
    materials.clear();
    for (Material* material : shared) materials.push_back(MaterialSlot{material, nullptr, false});
}

std::vector<Material*> Renderer::GetMaterials() {
    std::vector<Material*> own;
    for (MaterialSlot& slot : materials) own.push_back(InstanceOf(slot));
    return own;
}

void Renderer::OnEnable() {
    system_ = RenderSystem::Of(*this);
    if (system_) system_->Add(this);
}

void Renderer::OnDisable() {
    // Uses the system remembered by OnEnable, so removal reaches the one that was told to add.
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

KUJI_REGISTER_COMPONENT(Renderer) {
    type.Base<Component>()
        .Field("materials", &Renderer::materials)
        .Field("sortingLayer", &Renderer::sortingLayer)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace engine
