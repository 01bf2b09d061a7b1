#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Component;
class NodeWatcher;
class Scene;
class TypeInfo;

// A scene node: identity (name, tag, layer), activation, hierarchy, transform and components.
class Node : public Object {
public:
    // A node outside any scene (prefab templates, content being built); never updated.
    static std::unique_ptr<Node> CreateDetached(std::string name);
    ~Node() override;

    // Identity.
    void SetName(std::string name) override;
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31
    void SetLayerRecursively(int layer);

    // Activation.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Hierarchy. Parent() is null for scene roots and detached tops.
    Node* Parent() const;
    Scene* GetScene() const { return scene_; }
    bool InScene() const { return scene_ != nullptr; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    int SiblingIndex() const;
    // True when this node comes before `other` in a depth-first walk in child order.
    bool PrecedesInTree(const Node& other) const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    // Reparents, keeping the world pose unless asked otherwise. Null parent: scene root
    // (or detached top for nodes outside the scene).
    void SetParent(Node* parent, bool worldPositionStays = true);
    // Takes ownership of a detached tree and hangs it under this node (at `index`, -1 for last).
    Node* AdoptChild(std::unique_ptr<Node> child, int index = -1);
    bool IsChildOf(const Node* ancestor) const;  // true for the node itself
    Node* Root();
    // A descendant by names separated by '/', e.g. "Body/Head"; empty path is this node.
    Node* Find(std::string_view path) const;
    // First descendant (depth-first) with that name, this node excluded.
    Node* FindDeep(std::string_view name) const;
    std::string PathFrom(const Node* ancestor) const;
    void DetachChildren();

    // Local transform.
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    Vec3 LocalEulerAngles() const;
    void SetLocalPosition(const Vec3& position);
    void SetLocalRotation(const Quat& rotation);
    void SetLocalEulerAngles(const Vec3& degrees);
    void SetLocalScale(const Vec3& scale);

    // World transform. The lossy scale is the scale along the node's own axes: under a parent
    // stretched along an axis this node is turned against, a reparent keeps the world pose as
    // far as a position, rotation and scale can (exactly for quarter turns).
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    void SetEulerAngles(const Vec3& degrees);
    void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
    const Mat4& LocalToWorld() const;
    const Mat4& WorldToLocal() const;
    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;
    void SetForward(const Vec3& forward);
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;
    Vec3 InverseTransformDirection(const Vec3& world) const;
    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3{0, 1, 0});
    // Changes whenever the world transform may have changed (own writes, a parent's, reparenting).
    uint64_t TransformVersion() const;
    // The scene's structure version at the last change in this subtree (a node or component below
    // came, went or moved); a change elsewhere leaves it. 0 outside a scene.
    uint64_t SubtreeStructure() const { return subtreeStructure_; }
    // One watcher a node (the physics world), told of transform and layer changes; null for none.
    void SetWatcher(NodeWatcher* watcher) { watcher_ = watcher; }
    NodeWatcher* Watcher() const { return watcher_; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);
    Component* AddComponent(const TypeInfo& type);
    size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(size_t index) const;
    int ComponentIndex(const Component* component) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;  // this node and descendants
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;  // this node and its ancestors
    template <class T>
    std::vector<T*> GetComponentsInParent() const;
    // By registered type name (the type or one derived from it), for types of other modules that
    // may not be in the build: null when there is none or the name is not registered.
    Component* GetComponentByTypeName(std::string_view typeName) const;
    Component* GetComponentInChildrenByTypeName(std::string_view typeName, bool includeInactive = false) const;

    // Depth-first visit of this node and its descendants in child order; the visitor returns
    // false to skip a node's children.
    template <class F>
    void Visit(F&& visitor, bool includeInactive = true);

private:
    friend class Scene;
    friend class Component;
    explicit Node(std::string name);

    void AttachChild(std::unique_ptr<Node> child, int index);
    std::unique_ptr<Node> DetachFromParent();
    void SetSceneRecursive(Scene* scene);
    void UpdateActiveInHierarchy(bool parentActive);
    void MarkTransformDirty();
    void MarkWorldDirty();
    // A world pose as this node's local one, under its parent.
    Vec3 LocalPositionOf(const Vec3& position) const;
    Quat LocalRotationOf(const Quat& rotation) const;
    void KeepWorldPose(const Node& newParent, const Mat4& worldMatrix, const Quat& worldRotation, const Vec3& worldScale);
    void UpdateWorld() const;
    void NotifyStructureChanged();
    bool IsSceneWorld() const;

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Scene* scene_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    mutable Mat4 localToWorld_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool worldDirty_ = true;
    mutable Mat4 worldToLocal_{1.0f};  // the inverse of localToWorld_, worked out when first asked for
    mutable bool inverseStale_ = true;
    mutable int siblingIndex_ = 0;
    mutable bool childIndicesStale_ = false;  // the children's siblingIndex_ need counting again
    uint64_t transformVersion_ = 1;
    uint64_t subtreeStructure_ = 0;
    NodeWatcher* watcher_ = nullptr;
};

}  // namespace engine

#include "engine/core/Node.inl"
