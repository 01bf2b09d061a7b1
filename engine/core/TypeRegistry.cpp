/*
 * Keeps the component types by name and by C++ type, and uses them to create components, read
 * their fields from JSON and copy fields between them. Add hands out a TypeInfo to be filled in;
 * lookups of fields and operations then walk from a type through Base() to its ancestors. Base
 * links and lookups by type_info are remembered in atomics once resolved, and Add refreshes or
 * clears them when a C++ type is registered again. CloneMap and LoadContext carry the state of one
 * copy or one load.
 */
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <map>
#include <mutex>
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
    // Moved out first, so a link that calls Defer appends to the emptied member and not to the
    // list being walked. Such a link waits for the next LinkDeferred.
    std::vector<Deferred> pending = std::move(deferred_);
    deferred_.clear();
    for (Deferred& item : pending) {
        std::string error = item.link();
        if (!error.empty()) Error(item.jsonPath, error);
    }
}

namespace {

// A registered type as seen through one type_info object (the same type may have one per
// shared library); made once and never moved, so the lock-free table can point at it.
struct KnownType {
    const std::type_info* type;
    std::atomic<const TypeInfo*> info;
};

constexpr size_t kKnownSlots = 512;  // a power of two

struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::mutex knownMutex;  // guards `known`; the slots are read without it
    // An unordered_map leaves its elements in place when it rehashes, so the pointers held in
    // `slots` stay valid.
    std::unordered_map<const std::type_info*, KnownType> known;
    // A cache with one entry per slot: types that share a slot displace each other, and the
    // displaced one takes the slower path again.
    std::atomic<const KnownType*> slots[kKnownSlots] = {};
};

// Shared by every engine: types register from static initialisers before main, and the table is
// only read after that, so it holds no game state and is safe to read from any thread.
Registry& TheRegistry() {
    // Never deleted, so lookups made while the process exits still find it.
    static Registry* registry = new Registry();
    return *registry;
}

size_t SlotOf(const std::type_info* type) {
    // Shifting a 64-bit product by 55 leaves its top 9 bits, 0 to 511, which fits the 512 slots. A
    // larger table needs a smaller shift, or the added slots stay unused.
    return static_cast<size_t>(((reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull) >> 55) &
           (kKnownSlots - 1);
}

// A C++ type registered again under another name: what was remembered for it is stale.
void Forget(Registry& registry, std::type_index type) {
    std::lock_guard<std::mutex> lock(registry.knownMutex);
    // Entries are updated in place and not erased, because slots may point at them. byType must
    // already hold the new TypeInfo, which is why Add sets it before calling this.
    for (auto& [address, known] : registry.known)
        if (std::type_index(*address) == type) known.info.store(registry.byType[type], std::memory_order_release);
}

}  // namespace

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    Registry& registry = TheRegistry();
    auto it = registry.byName.find(name);
    // The first registration of a name wins: a second Add returns the same TypeInfo and ignores
    // `type`.
    if (it != registry.byName.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>(name, type);
    // Stays valid after `info` moves into the map, since only the pointer moves and not the
    // TypeInfo.
    TypeInfo& ref = *info;
    // Has to be asked before the next line, which puts the type into the map.
    const bool again = registry.byType.count(type) > 0;
    registry.byType[type] = info.get();
    registry.byName.emplace(std::move(name), std::move(info));
    if (again) {
        Forget(registry, type);
        // Any type may have remembered the replaced TypeInfo as its base, so all of them are made
        // to look it up again.
        for (auto& [known, other] : registry.byName) other->baseInfo_.store(nullptr, std::memory_order_relaxed);
    }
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

const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    Registry& registry = TheRegistry();
    std::atomic<const KnownType*>& slot = registry.slots[SlotOf(&type)];
    // The address is compared because another type may hold the slot. Acquire pairs with the
    // release store below, so the entry is seen fully filled in.
    if (const KnownType* known = slot.load(std::memory_order_acquire); known && known->type == &type)
        return known->info.load(std::memory_order_acquire);
    const TypeInfo* info = Find(std::type_index(type));
    if (!info) return nullptr;  // not remembered: it may register later (a module loaded on demand)
    std::lock_guard<std::mutex> lock(registry.knownMutex);
    // An entry may already exist, made by another thread or by an earlier call that has since lost
    // its slot. It is then kept, as a slot may point at it.
    auto [entry, added] = registry.known.try_emplace(&type);
    if (added) {
        entry->second.type = &type;
        entry->second.info.store(info, std::memory_order_release);
    }
    slot.store(&entry->second, std::memory_order_release);
    return entry->second.info.load(std::memory_order_acquire);
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (auto& [name, info] : TheRegistry().byName) all.push_back(info.get());
    return all;
}

const TypeInfo* TypeInfo::Base() const {
    if (const TypeInfo* known = baseInfo_.load(std::memory_order_acquire)) return known;
    // typeid(void) is the initial value of base_ and stands for having no base.
    if (base_ == typeid(void)) return nullptr;
    const TypeInfo* base = TypeRegistry::Find(base_);
    if (base) baseInfo_.store(base, std::memory_order_release);  // not yet registered: asked again next time
    return base;
}

// The walk starts at the type itself, so a type IsA itself. Types are compared by the address of
// their TypeInfo.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        if (type == &other) return true;
    return false;
}

// Null for a type without a factory, which CanCreate tells beforehand.
std::unique_ptr<Component> TypeInfo::Create() const { return factory_ ? factory_() : nullptr; }

// A derived field hides a base field of the same name here, whereas ForEachField visits both.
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
        // The inner call passes false, so "type", "enabled" or "fields" inside this object is
        // looked up as an ordinary field.
        if (componentEntry && key == "fields") {
            if (it.value().is_object())
                ReadFields(component, it.value(), context, JoinPath(jsonPath, key), false);
            else
                context.Error(JoinPath(jsonPath, key), "expected an object of fields, got " + DescribeJson(it.value()));
            continue;
        }
        const FieldInfo* field = FindField(key);
        // A bad entry is reported and passed over, so one load can report several mistakes and
        // still read the other fields.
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
