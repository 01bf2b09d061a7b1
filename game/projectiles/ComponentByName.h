#pragma once
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"

namespace kuji {

// Finds a component by its registered type name, so that skill objects can react to types of
// other subsystems that may not be in the build yet.
class ComponentByName {
public:
    static engine::Component* On(const engine::Node& node, const char* typeName) {
        const engine::TypeInfo* wanted = engine::TypeRegistry::Find(typeName);
        if (!wanted) return nullptr;
        for (size_t i = 0; i < node.ComponentCount(); ++i) {
            engine::Component* component = node.ComponentAt(i);
            const engine::TypeInfo* type = component->Type();
            if (type && type->IsA(*wanted)) return component;
        }
        return nullptr;
    }
};

}  // namespace kuji
