#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

// The components of one type under a node, kept between queries. The subtree is walked again only
// when its structure changed (a node or component below came, went or moved), so code that asks
// every frame, or many times a frame, pays a pass over a short list instead of a walk of the map.
// The lists are valid until the structure next changes: ask again rather than keep them.
template <class T>
class ComponentCensus {
public:
    // As root.GetComponentsInChildren<T>(true): inactive nodes included, in tree order.
    const std::vector<T*>& All(const Node& root) {
        const Scene* scene = root.GetScene();
        if (!scene || root.InstanceId() != rootId_ || scene != scene_ || root.SubtreeStructure() != structure_) {
            all_ = root.GetComponentsInChildren<T>(true);
            // Outside a scene nothing tells of a change: walk every time.
            rootId_ = scene ? root.InstanceId() : 0;
            scene_ = scene;
            structure_ = root.SubtreeStructure();
        }
        return all_;
    }

    // As root.GetComponentsInChildren<T>(false). A node is active in the hierarchy only when every
    // node above it is, which is what the walk over active nodes checks on its way down.
    std::vector<T*> Active(const Node& root) {
        std::vector<T*> active;
        const std::vector<T*>& all = All(root);
        active.reserve(all.size());
        for (T* component : all)
            if (component->GetNode()->ActiveInHierarchy()) active.push_back(component);
        return active;
    }

private:
    uint64_t rootId_ = 0;  // an id, not an address: a new node may take a destroyed one's place
    const Scene* scene_ = nullptr;
    uint64_t structure_ = 0;
    std::vector<T*> all_;
};

}  // namespace engine
