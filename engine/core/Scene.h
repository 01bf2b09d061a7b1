#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptList.h"

namespace engine {

class Script;
class Engine;

// The one live scene: ordered root nodes, creation, copying and destruction of objects.
class Scene {
public:
    explicit Scene(Engine* engine = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine* GetEngine() const { return engine_; }

    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Moves a detached tree into the scene; its components get their creation steps now.
    Node* Adopt(std::unique_ptr<Node> detached, Node* parent = nullptr);

    size_t RootCount() const;
    Node* Root(size_t index) const;
    std::vector<Node*> Roots() const;
    Node* FindRoot(std::string_view name) const;
    // "Root/Child/Grandchild" from the scene's roots.
    Node* Find(std::string_view path) const;

    // First component of type T in root order then depth-first child order.
    template <class T>
    T* FindComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;

    // Copies a prefab template or a live subtree (serialised fields only). Position and rotation
    // are world values.
    Node* Instantiate(const Node& original, Node* parent = nullptr);
    Node* Instantiate(const Node& original, const Vec3& position, const Quat& rotation, Node* parent = nullptr);
    // The same copy, outside the scene.
    static std::unique_ptr<Node> CloneDetached(const Node& original);

    // Removed at the end of the frame in which `delay` seconds of game time have run out.
    void Destroy(Object* object, float delay = 0.0f);
    void DestroyImmediate(Object* object);
    // Runs the destructions that are due (end of frame).
    void ProcessDestructions(double gameTime);
    size_t PendingDestructionCount() const { return pendingDestroy_.size(); }

    // Sends the application-quit notice to every live component, in tree order.
    void NotifyApplicationQuit();
    // Destroys every root (with destruction notices).
    void Clear();

    // Scripts in tree order, with those that joined or moved placed; null where one left.
    const std::vector<Script*>& ScriptsInTreeOrder() { return scriptList_.Refresh(); }
    ScriptList& Scripts() { return scriptList_; }
    // Bumped on every structural change (nodes or components added, removed, moved, activated).
    uint64_t StructureVersion() const { return structureVersion_; }
    void NotifyStructureChanged() { ++structureVersion_; }

    Node& World() const { return *world_; }
    size_t NodeCount() const;

private:
    struct PendingDestroy {
        ObjectHandle handle;
        double dueAt;
    };
    void DestroyNow(Object* object);
    void DestroyNodeNow(Node* node);
    void DestroyComponentNow(Component* component);

    Engine* engine_;
    ScriptList scriptList_;  // outlives the nodes
    std::unique_ptr<Node> world_;
    std::vector<PendingDestroy> pendingDestroy_;
    uint64_t structureVersion_ = 1;
};

template <class T>
T* Scene::FindComponent(bool includeInactive) const {
    for (size_t i = 0; i < world_->ChildCount(); ++i)
        if (T* found = world_->Child(i)->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindComponents(bool includeInactive) const {
    std::vector<T*> result;
    for (size_t i = 0; i < world_->ChildCount(); ++i)
        for (T* found : world_->Child(i)->GetComponentsInChildren<T>(includeInactive)) result.push_back(found);
    return result;
}

}  // namespace engine
