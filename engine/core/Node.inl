#pragma once
// Template members of Node (included at the end of Node.h).
#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"

namespace engine {

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* Node::GetComponent() const {
    for (const auto& component : components_)
        if (auto* typed = ComponentCast<T>::Of(component.get())) return typed;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> result;
    for (const auto& component : components_)
        if (auto* typed = ComponentCast<T>::Of(component.get())) result.push_back(typed);
    return result;
}

template <class F>
void Node::Visit(F&& visitor, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    if (!visitor(*this)) return;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Visit(visitor, includeInactive);
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_)
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    const_cast<Node*>(this)->Visit(
        [&result](Node& node) {
            for (const auto& component : node.components_)
                if (auto* typed = ComponentCast<T>::Of(component.get())) result.push_back(typed);
            return true;
        },
        includeInactive);
    return result;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* node = this; node; node = node->Parent())
        if (T* found = node->GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInParent() const {
    std::vector<T*> result;
    for (const Node* node = this; node; node = node->Parent())
        for (T* found : node->GetComponents<T>()) result.push_back(found);
    return result;
}

}  // namespace engine
