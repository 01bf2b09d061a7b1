#include "engine/core/TypeRegistry.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Serialization.h"

namespace engine {

void CloneMap::Add(const Object* original, Object* copy) { map_[original] = copy; }

Object* CloneMap::Remap(Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? original : it->second;
}

void LoadContext::Error(const std::string& jsonPath, const std::string& message) {
    errors.push_back({file, jsonPath, message});
}

void LoadContext::Defer(std::string jsonPath, std::function<std::string()> link) {
    deferred_.push_back({std::move(jsonPath), std::move(link)});
}

void LoadContext::LinkDeferred() {
    std::vector<Deferred> pending = std::move(deferred_);
    deferred_.clear();
    for (Deferred& item : pending) {
        std::string error = item.link();
        if (!error.empty()) Error(item.jsonPath, error);
    }
}

namespace {

struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

// Shared by every engine: types register from static initialisers before main, and the table is
// only read after that, so it holds no game state and is safe to read from any thread.
Registry& TheRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    Registry& registry = TheRegistry();
    auto it = registry.byName.find(name);
    if (it != registry.byName.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>(name, type);
    TypeInfo& ref = *info;
    registry.byType[type] = info.get();
    registry.byName.emplace(std::move(name), std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& registry = TheRegistry();
    auto it = registry.byName.find(name);
    return it == registry.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Registry& registry = TheRegistry();
    auto it = registry.byType.find(type);
    return it == registry.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (auto& [name, info] : TheRegistry().byName) all.push_back(info.get());
    return all;
}

const TypeInfo* TypeInfo::Base() const {
    return base_ == typeid(void) ? nullptr : TypeRegistry::Find(base_);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        if (type == &other) return true;
    return false;
}

std::unique_ptr<Component> TypeInfo::Create() const { return factory_ ? factory_() : nullptr; }

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        for (const FieldInfo& field : type->fields_)
            if (field.name == name) return &field;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        for (const OperationInfo& operation : type->operations_)
            if (operation.name == name) return &operation;
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& visit) const {
    if (const TypeInfo* base = Base()) base->ForEachField(visit);
    for (const FieldInfo& field : fields_) visit(field);
}

void TypeInfo::ReadFields(Component& component, const Json& fields, LoadContext& context,
                          const std::string& jsonPath, bool componentEntry) const {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        if (componentEntry && (key == "type" || key == "enabled")) continue;
        if (componentEntry && key == "fields") {
            if (it.value().is_object())
                ReadFields(component, it.value(), context, JoinPath(jsonPath, key), false);
            else
                context.Error(JoinPath(jsonPath, key), "expected an object of fields, got " + DescribeJson(it.value()));
            continue;
        }
        const FieldInfo* field = FindField(key);
        if (!field) {
            context.Error(JoinPath(jsonPath, key), "unknown field of " + name_);
            continue;
        }
        field->read(component, it.value(), context, JoinPath(jsonPath, key));
    }
}

void TypeInfo::CopyFields(const Component& from, Component& to, const CloneMap& map) const {
    ForEachField([&](const FieldInfo& field) { field.copy(from, to, map); });
}

}  // namespace engine
