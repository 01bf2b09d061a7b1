/*
 * Keeps a tree of nodes in which a parent owns its children, and derives from it each node's world
 * transform, activation and order. Setters write the local pose and mark the subtree dirty;
 * getters rebuild the world matrices on demand, parents first. A move in the tree relinks the
 * node, then sets its scene, pose and activation, and stamps the change up to the top. Component
 * hooks run during activation and may change the tree again, so that code re-checks what it holds.
 * A scene's roots hang under a hidden world node, which Parent() does not show.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Misuse.h"
#include "engine/core/NodeWatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Script.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

Node::Node(std::string name) { Object::SetName(std::move(name)); }

// Without these calls, members would die in reverse order of declaration, which takes components_
// before children_.
Node::~Node() {
    // Children first, then components, so that nothing outlives what it hangs from.
    children_.clear();
    components_.clear();
}

std::unique_ptr<Node> Node::CreateDetached(std::string name) {
    return std::unique_ptr<Node>(new Node(std::move(name)));
}

void Node::SetName(std::string name) { Object::SetName(std::move(name)); }

void Node::SetLayer(int layer) {
    // Values out of range are pulled in, -3 to 0 and 40 to 31, before the compare, so the watcher
    // hears only of a layer that really changed.
    layer = std::clamp(layer, 0, 31);
    if (layer == layer_) return;
    layer_ = layer;
    if (watcher_) watcher_->NodeChanged(*this);
}

void Node::SetLayerRecursively(int layer) {
    Visit([layer](Node& node) {
        node.SetLayer(layer);
        return true;
    });
}

bool Node::IsSceneWorld() const { return scene_ && &scene_->World() == this; }

// Hides the scene's world node, so a scene root reports no parent although its parent_ is set.
// Code here that needs activation or child order goes by parent_ instead.
Node* Node::Parent() const { return parent_ && !parent_->IsSceneWorld() ? parent_ : nullptr; }

void Node::NotifyStructureChanged() {
    if (!scene_) return;
    scene_->NotifyStructureChanged();
    const uint64_t stamp = scene_->StructureVersion();
    for (Node* node = this; node; node = node->parent_) node->subtreeStructure_ = stamp;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : false;
    UpdateActiveInHierarchy(parentActive);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    bool nowActive = scene_ != nullptr && activeSelf_ && parentActive;
    if (IsSceneWorld()) nowActive = true;
    if (nowActive != activeInHierarchy_) {
        activeInHierarchy_ = nowActive;
        // Components hear about it one by one; a hook may change activation again, so re-check.
        for (size_t i = 0; i < components_.size(); ++i) {
            // Fetched by index each time, since a hook may add a component and make the vector
            // move its storage.
            Component* component = components_[i].get();
            if (nowActive && activeInHierarchy_) {
                component->RunAwake();
                component->RefreshEnabledState();
            } else if (!nowActive && !activeInHierarchy_) {
                component->RefreshEnabledState();
                if (component->pendingTasks_ > 0 && scene_ && scene_->GetEngine())
                    scene_->GetEngine()->GetTimers().DropScheduledTasksOf(component);
            }
        }
    }
    if (children_.empty()) return;
    // A copy: a creation step may move its node elsewhere (or destroy it) while its siblings
    // still wait for the news; those that left are updated by the move itself.
    std::vector<Ref<Node>> children;
    children.reserve(children_.size());
    for (const auto& child : children_) children.emplace_back(child.get());
    for (const Ref<Node>& ref : children) {
        Node* child = ref.Get();
        // Passes on the member, not nowActive: a hook may have switched this node back meanwhile.
        if (child && child->parent_ == this) child->UpdateActiveInHierarchy(activeInHierarchy_);
    }
}

namespace {

Component* FirstOfType(const Node& node, const TypeInfo& wanted) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* component = node.ComponentAt(i);
        const TypeInfo* type = component->Type();
        if (type && type->IsA(wanted)) return component;
    }
    return nullptr;
}

Component* FirstOfTypeBelow(const Node& node, const TypeInfo& wanted, bool includeInactive) {
    // An inactive node ends the search for its whole branch, since being active needs an active
    // parent.
    if (!includeInactive && !node.ActiveInHierarchy()) return nullptr;
    if (Component* found = FirstOfType(node, wanted)) return found;
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (Component* found = FirstOfTypeBelow(*node.Child(i), wanted, includeInactive)) return found;
    return nullptr;
}

}  // namespace

Component* Node::GetComponentByTypeName(std::string_view typeName) const {
    const TypeInfo* wanted = TypeRegistry::Find(typeName);
    return wanted ? FirstOfType(*this, *wanted) : nullptr;
}

Component* Node::GetComponentInChildrenByTypeName(std::string_view typeName, bool includeInactive) const {
    const TypeInfo* wanted = TypeRegistry::Find(typeName);
    return wanted ? FirstOfTypeBelow(*this, *wanted, includeInactive) : nullptr;
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    // Inserts and removals just raise the flag; the first question after them renumbers all
    // siblings in one pass, so asking for every child's index in turn stays linear.
    if (parent_->childIndicesStale_) {
        const auto& siblings = parent_->children_;
        for (size_t i = 0; i < siblings.size(); ++i) siblings[i]->siblingIndex_ = static_cast<int>(i);
        parent_->childIndicesStale_ = false;
    }
    return siblingIndex_;
}

bool Node::PrecedesInTree(const Node& other) const {
    auto depthOf = [](const Node* node) {
        int depth = 0;
        for (; node->parent_; node = node->parent_) ++depth;
        return depth;
    };
    const Node* a = this;
    const Node* b = &other;
    int depthA = depthOf(a), depthB = depthOf(b);
    while (depthA > depthB) a = a->parent_, --depthA;
    while (depthB > depthA) b = b->parent_, --depthB;
    // Once at equal depth, meeting here means that one node is above the other or both are the
    // same; the same node gives false.
    if (a == b) return depthOf(this) < depthOf(&other);  // an ancestor comes before its subtree
    while (a->parent_ != b->parent_) a = a->parent_, b = b->parent_;
    if (!a->parent_) return a < b;  // two separate trees: any fixed order
    return a->SiblingIndex() < b->SiblingIndex();
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    int count = static_cast<int>(siblings.size());
    int target = index < 0 || index >= count ? count - 1 : index;
    int current = SiblingIndex();
    if (current == target) return;
    std::unique_ptr<Node> self = std::move(siblings[current]);
    siblings.erase(siblings.begin() + current);
    // The target counts places after the removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    siblings.insert(siblings.begin() + target, std::move(self));
    parent_->childIndicesStale_ = true;
    if (scene_) scene_->Scripts().Move(*this);
    NotifyStructureChanged();
}

// Links ownership and parent_ and nothing else. The caller still has to bring scene, transform,
// activation and structure stamps up to date.
void Node::AttachChild(std::unique_ptr<Node> child, int index) {
    child->parent_ = this;
    auto position = index < 0 || index >= static_cast<int>(children_.size()) ? children_.end()
                                                                             : children_.begin() + index;
    children_.insert(position, std::move(child));
    childIndicesStale_ = true;
}

// The result owns the whole subtree, so dropping it destroys the node. scene_ and the cached
// matrices still describe the old place until the caller updates them.
std::unique_ptr<Node> Node::DetachFromParent() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_->childIndicesStale_ = true;
    parent_ = nullptr;
    return self;
}

void Node::SetSceneRecursive(Scene* scene) {
    Scene* old = scene_;
    scene_ = scene;
    for (auto& component : components_)
        if (Script* script = component->AsScript()) {
            if (scene)
                scene->Scripts().Add(script);
            else if (old)
                old->Scripts().Remove(script);
        }
    for (auto& child : children_) child->SetSceneRecursive(scene);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (IsDestroying() || IsSceneWorld()) return;
    if (parent && Misuse::OtherWorld(*parent, WorldId(), "SetParent", this)) return;
    // IsChildOf counts the node itself, so making a node its own parent ends here too.
    if (parent && parent->IsChildOf(this)) {
        Misuse::Report("SetParent: \"" + parent->Name() + "\" is \"" + Name() + "\" or below it; that would make a cycle");
        return;
    }
    if (parent && parent->IsDestroying()) return;
    Node* newParent = parent ? parent : (scene_ ? &scene_->World() : nullptr);
    if (newParent == parent_) return;
    if (!parent_) return;  // detached tops are owned by their creator: use AdoptChild

    // The world pose has to be read before the relink, while the parent chain still gives the old
    // one.
    Mat4 worldMatrix = LocalToWorld();
    Quat worldRotation = Rotation();
    Vec3 worldScale = LossyScale();
    Scene* oldScene = scene_;

    if (!newParent) return;  // a detached node's parent is kept: its creator owns the top
    Node* oldParent = parent_;
    newParent->AttachChild(DetachFromParent(), -1);
    if (newParent->scene_ != oldScene)
        SetSceneRecursive(newParent->scene_);
    else if (scene_)
        scene_->Scripts().Move(*this);

    if (worldPositionStays) KeepWorldPose(*newParent, worldMatrix, worldRotation, worldScale);
    // KeepWorldPose writes the local fields without marking them, and a kept local pose gives a
    // new world one, so the cached matrices need a rebuild either way.
    MarkTransformDirty();
    // Comes after scene and pose, because the hooks it runs can read both.
    UpdateActiveInHierarchy(newParent->activeInHierarchy_);
    oldParent->NotifyStructureChanged();  // in the old scene: the subtree it left changed too
    NotifyStructureChanged();
}

namespace {

bool IsUniform(const Vec3& scale) {
    // The tolerance grows with the scale: at 1000 a difference of 0.0005 passes, at 1 it does not.
    // Zero on all axes passes because of <=. Signs count, so (-1, 1, 1) is not uniform.
    float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::fabs(scale.x - scale.y) <= 1e-6f * largest && std::fabs(scale.y - scale.z) <= 1e-6f * largest;
}

bool IsIdentity(const Quat& rotation) { return rotation == math::kIdentity; }

// The scale along the node's own axes of a matrix that carries `rotation`.
Vec3 ScaleAlongAxes(const glm::mat3& matrix, const Quat& rotation) {
    // Taking the rotation out leaves the scale on the diagonal; what is off it is shear, which a
    // scale per axis cannot hold.
    glm::mat3 unrotated = glm::mat3_cast(glm::inverse(rotation)) * matrix;
    return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

}  // namespace

void Node::KeepWorldPose(const Node& newParent, const Mat4& worldMatrix, const Quat& worldRotation,
                         const Vec3& worldScale) {
    bool world = newParent.IsSceneWorld();
    Quat parentRotation = world ? math::kIdentity : newParent.Rotation();
    Vec3 parentScale = world ? Vec3{1.0f} : newParent.LossyScale();
    const Mat4& parentInverse = newParent.WorldToLocal();
    localPosition_ = Vec3(parentInverse * worldMatrix[3]);
    localRotation_ = glm::normalize(glm::inverse(parentRotation) * worldRotation);
    bool invertible = std::fabs(parentScale.x * parentScale.y * parentScale.z) > 1e-12f;
    if (invertible && !IsUniform(parentScale) && !IsIdentity(localRotation_)) {
        // The parent's stretch falls on other axes of this node: per axis, the scale that brings
        // the turned axis nearest to the old world axis (exact for quarter turns).
        glm::mat3 turned = glm::mat3(newParent.LocalToWorld()) * glm::mat3_cast(localRotation_);
        glm::mat3 target(worldMatrix);
        for (int i = 0; i < 3; ++i) {
            // Example: an unturned parent scaled (2, 1, 1), and a node of world scale 1 turned 90
            // degrees about z. Its y axis lands on the stretch with length 2, so length2 is 4, the
            // dot product 2 and the local y scale 0.5; x and z stay 1.
            float length2 = glm::dot(turned[i], turned[i]);
            localScale_[i] = length2 > 1e-12f ? glm::dot(target[i], turned[i]) / length2 : worldScale[i];
        }
        return;
    }
    // Axis by axis: an old world scale of 6 under a parent's 2 becomes 3. Where the parent is
    // flattened to almost 0, the division is avoided and the world scale stored as it is.
    for (int i = 0; i < 3; ++i)
        localScale_[i] = std::fabs(parentScale[i]) > 1e-8f ? worldScale[i] / parentScale[i] : worldScale[i];
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* node = this; node; node = node->parent_)
        if (node == ancestor) return true;
    return false;
}

Node* Node::Root() {
    Node* node = this;
    while (node->Parent()) node = node->Parent();
    return node;
}

Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (!path.empty() && node) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are passed over, so "Body//Head" and "/Body/Head" read like "Body/Head".
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (const auto& child : node->children_)
            if (child->Name() == part) {
                // The first child of that name is taken for good: if only a second "Body" holds
                // the "Head", the result is null.
                next = child.get();
                break;
            }
        node = next;
    }
    return const_cast<Node*>(node);
}

Node* Node::FindDeep(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->Name() == name) return child.get();
        // The child's whole subtree comes before its next sibling, so a deep match there wins over
        // a direct child further on.
        if (Node* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

std::string Node::PathFrom(const Node* ancestor) const {
    std::string path;
    // Builds from the node upwards, each name put in front: "Head", then "Body/Head". An ancestor
    // that is not above this node stops nothing, and the path runs from the root.
    for (const Node* node = this; node && node != ancestor; node = node->parent_) {
        if (node->IsSceneWorld()) break;
        path = path.empty() ? node->Name() : node->Name() + "/" + path;
    }
    return path;
}

Node* Node::AdoptChild(std::unique_ptr<Node> child, int index) {
    // On refusal the unique_ptr still dies with the call and takes the child with it; callers
    // cannot get it back.
    if (!child || child->parent_ || IsDestroying()) return nullptr;
    if (Misuse::OtherWorld(*child, WorldId(), "AdoptChild", this)) return nullptr;
    Node* raw = child.get();
    AttachChild(std::move(child), index);
    if (raw->scene_ != scene_) raw->SetSceneRecursive(scene_);
    raw->MarkTransformDirty();
    raw->UpdateActiveInHierarchy(activeInHierarchy_);
    // From the adopted node up: it may have changed below while it was out of any scene.
    raw->NotifyStructureChanged();
    return raw;
}

void Node::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// ---- transform ----

void Node::MarkTransformDirty() {
    // Versions are compared along one tree, so each world counts its own.
    World* world = World::Find(WorldId());
    // One count for the whole world makes a new stamp larger than those above it. With a count per
    // node, a step from 5 to 6 would be hidden in TransformVersion by a parent's 9.
    transformVersion_ = world ? world->NextTransformVersion() : transformVersion_ + 1;
    MarkWorldDirty();
}

void Node::MarkWorldDirty() {
    // A dirty node's subtree is dirty already: the walk stops there.
    if (worldDirty_) return;
    // Set before the watcher and the children are told. UpdateWorld clears it, so until the pose
    // is read again further moves send no news from here.
    worldDirty_ = true;
    if (watcher_) watcher_->NodeChanged(*this);
    for (auto& child : children_) child->MarkWorldDirty();
}

uint64_t Node::TransformVersion() const {
    // The newest change on the way to the root: the node's own or one of its parents'.
    uint64_t version = transformVersion_;
    for (const Node* node = parent_; node; node = node->parent_) version = std::max(version, node->transformVersion_);
    return version;
}

void Node::UpdateWorld() const {
    if (!worldDirty_) return;
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (parent_ && !parent_->IsSceneWorld()) {
        // The parent comes first: its matrix goes into this one, and a clean node must not sit
        // under a dirty parent, or MarkWorldDirty would stop at that parent and leave the node
        // stale.
        parent_->UpdateWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        // Kept apart from the matrix, where scale and shear would be mixed into the turn;
        // normalizing stops rounding from building up down the tree.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
    inverseStale_ = true;
}

Vec3 Node::LocalEulerAngles() const { return math::EulerAngles(localRotation_); }

void Node::SetLocalPosition(const Vec3& position) {
    localPosition_ = position;
    MarkTransformDirty();
}

void Node::SetLocalRotation(const Quat& rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkTransformDirty();
}

void Node::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

void Node::SetLocalScale(const Vec3& scale) {
    localScale_ = scale;
    MarkTransformDirty();
}

const Mat4& Node::LocalToWorld() const {
    UpdateWorld();
    return localToWorld_;
}

// Children placed in world space ask their parent for it at every move: it is kept until the
// parent's world matrix changes.
const Mat4& Node::WorldToLocal() const {
    UpdateWorld();
    if (inverseStale_) {
        worldToLocal_ = glm::inverse(localToWorld_);
        inverseStale_ = false;
    }
    return worldToLocal_;
}

Vec3 Node::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Node::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vec3 Node::EulerAngles() const { return math::EulerAngles(Rotation()); }

Vec3 Node::LossyScale() const {
    // The product of the scales on the way up, unless a stretch meets a turn below it: then the
    // world matrix is read along the node's axes.
    Vec3 scale = localScale_;
    bool turnedBelow = !IsIdentity(localRotation_);
    bool mixed = false;
    for (const Node* node = Parent(); node; node = node->Parent()) {
        // The parent's own turn is added after the test, because its scale acts before its turn. A
        // turned parent scaled (2, 1, 1) over an unturned child gives the plain product; turn the
        // child by 45 degrees and the matrix is needed.
        mixed = mixed || (turnedBelow && !IsUniform(node->localScale_));
        turnedBelow = turnedBelow || !IsIdentity(node->localRotation_);
        scale *= node->localScale_;
    }
    if (!mixed) return scale;
    return ScaleAlongAxes(glm::mat3(LocalToWorld()), Rotation());
}

void Node::SetPosition(const Vec3& position) {
    localPosition_ = LocalPositionOf(position);
    MarkTransformDirty();
}

void Node::SetRotation(const Quat& rotation) {
    localRotation_ = LocalRotationOf(rotation);
    MarkTransformDirty();
}

void Node::SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }

// One change for both, as an agent moves and turns its node each frame.
void Node::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
    localPosition_ = LocalPositionOf(position);
    localRotation_ = LocalRotationOf(rotation);
    MarkTransformDirty();
}

Vec3 Node::LocalPositionOf(const Vec3& position) const {
    const Node* parent = Parent();
    return parent ? Vec3(parent->WorldToLocal() * Vec4(position, 1.0f)) : position;
}

Quat Node::LocalRotationOf(const Quat& rotation) const {
    const Node* parent = Parent();
    return glm::normalize(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

Vec3 Node::Forward() const { return Rotation() * math::kForward; }
Vec3 Node::Right() const { return Rotation() * math::kRight; }
Vec3 Node::Up() const { return Rotation() * math::kUp; }

void Node::SetForward(const Vec3& forward) { SetRotation(math::LookRotation(forward, math::kUp)); }

Vec3 Node::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}

Vec3 Node::TransformDirection(const Vec3& local) const { return Rotation() * local; }

Vec3 Node::InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

void Node::Translate(const Vec3& delta, bool worldSpace) {
    // A delta along the node's own axes is turned but not scaled: (0, 0, 1) moves a node one world
    // unit even when its scale is 2.
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Node::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    // On the left the delta turns about the world's axes, on the right about the node's own.
    Quat delta = math::Euler(eulerDegrees);
    if (worldSpace)
        SetRotation(delta * Rotation());
    else
        SetLocalRotation(localRotation_ * delta);
}

void Node::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat delta = math::AngleAxis(degrees, axis);
    // Swings the offset from the point: around the origin, 180 degrees about y takes (1, 0, 0) to
    // (-1, 0, 0).
    SetPosition(point + delta * (Position() - point));
    SetRotation(delta * Rotation());
}

void Node::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    Vec3 direction = worldTarget - Position();
    // Closer than 1e-6 there is no direction to look in, so the rotation stays.
    if (glm::dot(direction, direction) < 1e-12f) return;
    SetRotation(math::LookRotation(direction, worldUp));
}

// ---- components ----

Component* Node::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    if (!raw || Misuse::OtherWorld(*raw, WorldId(), "AddComponent", this)) return nullptr;
    raw->node_ = this;
    components_.push_back(std::move(component));
    if (Script* script = raw->AsScript(); script && scene_) scene_->Scripts().Add(script);
    NotifyStructureChanged();
    // On an inactive node the component just waits; UpdateActiveInHierarchy wakes it later.
    if (activeInHierarchy_) {
        raw->RunAwake();
        // RunAwake may have switched the node off, so the state is checked again before enabling.
        if (activeInHierarchy_ && raw->node_ == this) raw->RefreshEnabledState();
    }
    return raw;
}

Component* Node::AddComponent(const TypeInfo& type) {
    std::unique_ptr<Component> component = type.Create();
    if (!component) return nullptr;
    return AddComponent(std::move(component));
}

Component* Node::ComponentAt(size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
}

int Node::ComponentIndex(const Component* component) const {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i].get() == component) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
