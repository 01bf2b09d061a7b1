#include "engine/render/PositionConstraint.h"

#include "engine/render/RenderSystem.h"

namespace engine {

int PositionConstraint::AddSource(const ConstraintSource& source) {
    sources.push_back(source);
    return SourceCount() - 1;
}

void PositionConstraint::RemoveSource(int index) {
    if (index >= 0 && index < SourceCount()) sources.erase(sources.begin() + index);
}

ConstraintSource PositionConstraint::GetSource(int index) const {
    return index >= 0 && index < SourceCount() ? sources[index] : ConstraintSource{nullptr, 0.0f};
}

void PositionConstraint::SetSource(int index, const ConstraintSource& source) {
    if (index >= 0 && index < SourceCount()) sources[index] = source;
}

void PositionConstraint::Apply() {
    Vec3 target;
    if (!constraintActive || weight <= 0.0f || !WeightedSourcePosition(sources, target)) return;
    Vec3 blended = math::LerpUnclamped(translationAtRest, target + translationOffset, std::min(weight, 1.0f));
    Vec3 position = GetNode()->Position();
    if (affectX) position.x = blended.x;
    if (affectY) position.y = blended.y;
    if (affectZ) position.z = blended.z;
    if (position != GetNode()->Position()) GetNode()->SetPosition(position);
}

void PositionConstraint::OnEnable() {
    system_ = RenderSystem::Of(*this);
    if (system_) system_->Add(this);
}

void PositionConstraint::OnDisable() {
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

KUJI_REGISTER_COMPONENT(PositionConstraint) {
    type.Base<Component>()
        .Field("constraintActive", &PositionConstraint::constraintActive)
        .Field("weight", &PositionConstraint::weight)
        .Field("translationAtRest", &PositionConstraint::translationAtRest)
        .Field("translationOffset", &PositionConstraint::translationOffset)
        .Field("affectX", &PositionConstraint::affectX)
        .Field("affectY", &PositionConstraint::affectY)
        .Field("affectZ", &PositionConstraint::affectZ)
        .Field("sources", &PositionConstraint::sources);
}

}  // namespace engine
