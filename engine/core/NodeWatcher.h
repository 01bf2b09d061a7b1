#pragma once

namespace engine {

class Node;

// Hears when a watched node's world transform, layer or drawn shape may have changed. The call comes when the
// node turns dirty: a watcher reads the node's world matrix (LocalToWorld) once it has taken the
// change in, so that the next change calls it again.
class NodeWatcher {
public:
    virtual void NodeChanged(Node& node) = 0;
    // The shape the node's renderer draws changed (a collider may take its hull from it).
    virtual void DrawnShapeChanged(Node& node) = 0;

protected:
    ~NodeWatcher() = default;
};

}  // namespace engine
