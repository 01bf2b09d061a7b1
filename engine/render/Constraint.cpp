/*
 * Keeps the weighted sources of a constraint and enrols it in the render system while it is
 * enabled. A subclass calls Target from its Apply to reduce the sources to one point.
 */
#include "engine/render/Constraint.h"

#include "engine/core/Serialization.h"
#include "engine/render/RenderSystem.h"

namespace engine {

int Constraint::AddSource(const ConstraintSource& source) {
    sources.push_back(source);
    return SourceCount() - 1;
}

void Constraint::RemoveSource(int index) {
    // Later sources move down by one, so an index returned by AddSource goes stale once a lower
    // one is removed.
    if (index >= 0 && index < SourceCount()) sources.erase(sources.begin() + index);
}

ConstraintSource Constraint::GetSource(int index) const {
    return index >= 0 && index < SourceCount() ? sources[index] : ConstraintSource{nullptr, 0.0f};
}

void Constraint::SetSource(int index, const ConstraintSource& source) {
    if (index >= 0 && index < SourceCount()) sources[index] = source;
}

bool Constraint::Target(Vec3& target) const {
    return constraintActive && weight > 0.0f && WeightedSourcePosition(sources, target);
}

void Constraint::OnEnable() {
    system_ = RenderSystem::Of(*this);
    if (system_) system_->Add(this);
}

void Constraint::OnDisable() {
    // Leaves the system found when enabling; the pointer is null when there was none.
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

KUJI_REGISTER_COMPONENT(Constraint) {
    type.Base<Component>()
        .Field("constraintActive", &Constraint::constraintActive)
        .Field("weight", &Constraint::weight)
        .Field("sources", &Constraint::sources);
}

}  // namespace engine
