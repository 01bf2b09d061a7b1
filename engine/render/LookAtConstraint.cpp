#include "engine/render/LookAtConstraint.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"

namespace engine {

int LookAtConstraint::AddSource(const ConstraintSource& source) {
    sources.push_back(source);
    return SourceCount() - 1;
}

void LookAtConstraint::RemoveSource(int index) {
    if (index >= 0 && index < SourceCount()) sources.erase(sources.begin() + index);
}

ConstraintSource LookAtConstraint::GetSource(int index) const {
    return index >= 0 && index < SourceCount() ? sources[index] : ConstraintSource{nullptr, 0.0f};
}

void LookAtConstraint::SetSource(int index, const ConstraintSource& source) {
    if (index >= 0 && index < SourceCount()) sources[index] = source;
}

void LookAtConstraint::Apply() {
    Vec3 target;
    if (!constraintActive || weight <= 0.0f || !WeightedSourcePosition(sources, target)) return;
    Node* node = GetNode();
    Vec3 direction = target - node->Position();
    if (glm::length(direction) < 1e-5f) return;
    Vec3 up = worldUpObject ? worldUpObject->Up() : math::kUp;
    Quat look = math::LookRotation(direction, up) * math::AngleAxis(roll, math::kForward) * rotationOffset;
    Quat rotation = math::Slerp(rotationAtRest, look, std::min(weight, 1.0f));
    if (rotation != node->Rotation()) node->SetRotation(rotation);
}

void LookAtConstraint::OnEnable() {
    system_ = RenderSystem::Of(*this);
    if (system_) system_->Add(this);
}

void LookAtConstraint::OnDisable() {
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

KUJI_REGISTER_COMPONENT(LookAtConstraint) {
    type.Base<Component>()
        .Field("constraintActive", &LookAtConstraint::constraintActive)
        .Field("weight", &LookAtConstraint::weight)
        .Field("roll", &LookAtConstraint::roll)
        .Field("rotationAtRest", &LookAtConstraint::rotationAtRest)
        .Field("rotationOffset", &LookAtConstraint::rotationOffset)
        .Field("worldUpObject", &LookAtConstraint::worldUpObject)
        .Field("sources", &LookAtConstraint::sources);
}

}  // namespace engine
