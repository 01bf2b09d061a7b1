/*
 * Holds the live tree under one hidden world node, whose children are the scene's roots. New nodes
 * and copies are built detached and then adopted, under a given parent or the world node. Destroy
 * queues a handle with a due time, and ProcessDestructions later takes out what is due. It shares
 * its last steps with DestroyImmediate: mark, send the notices, unlink, free. Both destruction and
 * copying work on a whole subtree in separate passes, so that a later pass can rely on the earlier
 * one being complete.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Misuse.h"
#include "engine/core/Script.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

Scene::Scene(Engine* engine) : engine_(engine), world_(Node::CreateDetached("<world>")) {
    world_->scene_ = this;
    world_->activeInHierarchy_ = true;
    world_->worldDirty_ = false;
}

// Clearing in the body sends the destruction notices while the scene's members still exist.
Scene::~Scene() { Clear(); }

Node* Scene::CreateNode(std::string name, Node* parent) {
    return (parent ? parent : world_.get())->AdoptChild(Node::CreateDetached(std::move(name)));
}

Node* Scene::Adopt(std::unique_ptr<Node> detached, Node* parent) {
    return (parent ? parent : world_.get())->AdoptChild(std::move(detached));
}

size_t Scene::RootCount() const { return world_->ChildCount(); }
Node* Scene::Root(size_t index) const { return world_->Child(index); }

std::vector<Node*> Scene::Roots() const {
    std::vector<Node*> roots;
    for (size_t i = 0; i < world_->ChildCount(); ++i) roots.push_back(world_->Child(i));
    return roots;
}

Node* Scene::FindRoot(std::string_view name) const {
    for (size_t i = 0; i < world_->ChildCount(); ++i)
        if (world_->Child(i)->Name() == name) return world_->Child(i);
    return nullptr;
}

Node* Scene::Find(std::string_view path) const { return path.empty() ? nullptr : world_->Find(path); }

size_t Scene::NodeCount() const {
    size_t count = 0;
    world_->Visit([&count](Node&) {
        ++count;
        return true;
    });
    // The visit starts at the world node and counts it too, so an empty scene gives 1 - 1 = 0.
    return count - 1;
}

// ---- copying ----

namespace {

// What the two copying passes share: the map from each original to its copy, and the component
// pairs whose fields are still to be filled in.
struct CloneJob {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> components;
};

// First pass: builds nodes and bare components, depth first and in the original order, and enters
// each in the job. No component field is copied yet.
std::unique_ptr<Node> CloneTree(const Node& source, CloneJob& job) {
    std::unique_ptr<Node> copy = Node::CreateDetached(source.Name());
    copy->SetTag(source.Tag());
    copy->SetLayer(source.Layer());
    copy->SetActive(source.ActiveSelf());
    copy->SetLocalPosition(source.LocalPosition());
    copy->SetLocalRotation(source.LocalRotation());
    copy->SetLocalScale(source.LocalScale());
    job.map.Add(&source, copy.get());
    for (size_t i = 0; i < source.ComponentCount(); ++i) {
        const Component* original = source.ComponentAt(i);
        const TypeInfo* type = original->Type();
        // A skipped component gets no entry in the map either, so a copied field that refers to it
        // finds no counterpart there.
        if (!type || !type->CanCreate()) {
            Log::Warning("Instantiate: component of " + source.Name() + " has no registered type; not copied");
            continue;
        }
        Component* made = copy->AddComponent(type->Create());
        made->SetEnabled(original->Enabled());
        job.map.Add(original, made);
        job.components.emplace_back(original, made);
    }
    for (size_t i = 0; i < source.ChildCount(); ++i) copy->AdoptChild(CloneTree(*source.Child(i), job));
    return copy;
}

}  // namespace

std::unique_ptr<Node> Scene::CloneDetached(const Node& original) {
    CloneJob job;
    std::unique_ptr<Node> copy = CloneTree(original, job);
    // Second pass, run once the map is complete: a field in the first child may refer to a node in
    // the last one, whose copy did not exist while the first was being built.
    for (auto& [from, to] : job.components) from->Type()->CopyFields(*from, *to, job.map);
    return copy;
}

Node* Scene::Instantiate(const Node& original, Node* parent) {
    if (Misuse::OtherEngine(original, world_->WorldId(), "Instantiate")) return nullptr;
    return Adopt(CloneDetached(original), parent);
}

Node* Scene::Instantiate(const Node& original, const Vec3& position, const Quat& rotation, Node* parent) {
    if (Misuse::OtherEngine(original, world_->WorldId(), "Instantiate")) return nullptr;
    std::unique_ptr<Node> copy = CloneDetached(original);
    if (parent) {
        // Turns the world position into the parent's space; the w of 1 makes the parent's
        // translation count. With an unrotated, unscaled parent at (10, 0, 0), a position of (12,
        // 0, 0) becomes local (2, 0, 0). The scale stays the original's local scale.
        copy->SetLocalPosition(Vec3(glm::inverse(parent->LocalToWorld()) * Vec4(position, 1.0f)));
        copy->SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
    } else {
        copy->SetLocalPosition(position);
        copy->SetLocalRotation(rotation);
    }
    // Adopted last, so that the creation steps run by the adoption already see the final position
    // and rotation.
    return Adopt(std::move(copy), parent);
}

// ---- destruction ----

void Scene::Destroy(Object* object, float delay) {
    if (!object || object->IsDestroying()) return;
    if (Misuse::OtherWorld(*object, world_->WorldId(), "Destroy")) return;
    double now = engine_ ? engine_->GetClock().gameTime : 0.0;
    // A negative delay counts as zero.
    double dueAt = now + std::max(0.0f, delay);
    for (PendingDestroy& pending : pendingDestroy_)
        if (pending.handle == object->Handle()) {
            // Queuing does not mark the object, so a second request gets this far, and the earlier
            // time wins: due at 5, then asked for at 3, gives 3. A later request changes nothing.
            pending.dueAt = std::min(pending.dueAt, dueAt);
            return;
        }
    pendingDestroy_.push_back({object->Handle(), dueAt});
}

void Scene::DestroyImmediate(Object* object) {
    if (object && Misuse::OtherWorld(*object, world_->WorldId(), "DestroyImmediate")) return;
    DestroyNow(object);
}

void Scene::ProcessDestructions(double gameTime) {
    // Destruction notices may destroy more objects; those due go in the same pass.
    for (int round = 0; round < 16; ++round) {
        // The due handles leave the queue before anything is destroyed, because a notice may call
        // Destroy and grow the queue meanwhile. Whatever is still queued after the last round
        // waits for the next call.
        std::vector<ObjectHandle> due;
        auto keep = std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(), [&](const PendingDestroy& p) {
            if (p.dueAt > gameTime) return false;
            due.push_back(p.handle);
            return true;
        });
        pendingDestroy_.erase(keep, pendingDestroy_.end());
        if (due.empty()) return;
        // Each handle is resolved at its turn: a child that went with its parent earlier in the
        // batch now reads null, and DestroyNow skips it.
        for (ObjectHandle handle : due) DestroyNow(Object::Resolve(handle));
    }
}

// Objects that are neither node nor component are left alone. The IsDestroying test also turns
// back a notice that tries to destroy something already on its way out.
void Scene::DestroyNow(Object* object) {
    if (!object || object->IsDestroying()) return;
    if (auto* node = dynamic_cast<Node*>(object))
        DestroyNodeNow(node);
    else if (auto* component = dynamic_cast<Component*>(object))
        DestroyComponentNow(component);
}

void Scene::DestroyNodeNow(Node* node) {
    if (node == world_.get() || !node->parent_) return;  // detached tops belong to their creator
    // The whole subtree is marked before the first notice runs, so no notice can start a second
    // destruction of a node or component inside it.
    node->Visit([](Node& n) {
        n.MarkDestroying();
        for (size_t i = 0; i < n.ComponentCount(); ++i) n.ComponentAt(i)->MarkDestroying();
        return true;
    });
    node->Visit([](Node& n) {
        for (size_t i = 0; i < n.ComponentCount(); ++i) n.ComponentAt(i)->RunDestroyNotices();
        return true;
    });
    // Read before detaching, since the node no longer exists by the time the parent is told of the
    // change.
    Node* parent = node->parent_;
    std::unique_ptr<Node> doomed = node->DetachFromParent();
    doomed.reset();
    parent->NotifyStructureChanged();
}

void Scene::DestroyComponentNow(Component* component) {
    Node* node = component->GetNode();
    component->MarkDestroying();
    component->RunDestroyNotices();
    // A component without a node has no list to leave: it is marked and notified, but not freed
    // here.
    if (!node) return;
    auto& list = node->components_;
    auto it = std::find_if(list.begin(), list.end(), [component](auto& c) { return c.get() == component; });
    if (it != list.end()) {
        // Moved out first, so that the component's destructor runs at the end of this block, when
        // the list no longer has an entry for it.
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
    }
    node->NotifyStructureChanged();
}

void Scene::NotifyApplicationQuit() {
    // Gathered as references before any call, since a handler may destroy components or change the
    // tree; those gone by their turn are skipped.
    std::vector<Ref<Component>> everyone;
    world_->Visit([&everyone](Node& n) {
        for (size_t i = 0; i < n.ComponentCount(); ++i) everyone.emplace_back(n.ComponentAt(i));
        return true;
    });
    for (auto& component : everyone)
        if (Component* live = component.Get()) live->OnApplicationQuit();
}

// Roots go last to first, each through DestroyNodeNow, so every subtree gets its notices before it
// is freed.
void Scene::Clear() {
    pendingDestroy_.clear();
    while (world_->ChildCount() > 0) DestroyNodeNow(world_->Child(world_->ChildCount() - 1));
}

}  // namespace engine
