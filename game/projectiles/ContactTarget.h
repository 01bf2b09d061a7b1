#pragma once
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace kuji {

// What a collision hit, seen from a skill object: the collider's own object first, then the
// object of the body it belongs to.
class ContactTarget {
public:
    static engine::Node* NodeOf(const engine::Collision& collision) {
        if (collision.collider && collision.collider->GetNode()) return collision.collider->GetNode();
        return collision.GetNode();
    }

    template <class T>
    static T* Find(const engine::Collision& collision) {
        if (engine::Node* own = NodeOf(collision))
            if (T* found = own->GetComponent<T>()) return found;
        engine::Node* owner = collision.GetNode();
        return owner ? owner->GetComponent<T>() : nullptr;
    }
};

}  // namespace kuji
