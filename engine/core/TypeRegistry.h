#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/core/Operation.h"

namespace engine {

class Component;
class Node;
class Object;

// Maps objects of a copied subtree to their copies; references elsewhere stay as they are.
class CloneMap {
public:
    void Add(const Object* original, Object* copy);
    Object* Remap(Object* original) const;

private:
    std::unordered_map<const Object*, Object*> map_;
};

// State of reading one content file: where errors go, how assets and in-file references resolve.
class LoadContext {
public:
    std::string file;
    std::vector<ContentError> errors;
    // Loads an asset by resource path ("Effects/Explosion"); null with `error` set when missing.
    std::function<Object*(const std::string& path, std::string& error)> loadAsset;
    // Resolves a "ref" path to a node of the file being read; set by the loader.
    std::function<Node*(const std::string& path)> resolveNode;
    // Set when the content's layer table (Physics.json) is missing: while only the built-in layer
    // is named, an unknown layer name is one error naming that file, said once for the whole root.
    // Returns whether it took the error.
    std::function<bool(const std::string& layerName)> layerTableMissing;

    void Error(const std::string& jsonPath, const std::string& message);
    // References inside the file are linked once the whole tree exists.
    void Defer(std::string jsonPath, std::function<std::string()> link);  // link returns an error or ""
    void LinkDeferred();
    bool HasErrors() const { return !errors.empty(); }

private:
    struct Deferred {
        std::string jsonPath;
        std::function<std::string()> link;
    };
    std::vector<Deferred> deferred_;
};

using Json = nlohmann::json;

// What an animation track may write into a field: a float, a colour (r, g, b, a) or a 3-vector.
enum class FieldValueKind { Other, Float, Color, Vector3 };

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&, const std::string& jsonPath)> read;
    std::function<void(const Component& from, Component& to, const CloneMap&)> copy;
    FieldValueKind valueKind = FieldValueKind::Other;
    // For the kinds above: writes the first 1, 4 or 3 of `values`.
    std::function<void(Component&, const float* values)> write;
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&, const OperationArg&)> call;
};

// What the engine knows about a component type: name, base, factory, serialised fields, operations.
class TypeInfo {
public:
    TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& Name() const { return name_; }
    std::type_index CppType() const { return type_; }
    const TypeInfo* Base() const;
    bool IsA(const TypeInfo& other) const;
    bool CanCreate() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Component> Create() const;

    const FieldInfo* FindField(std::string_view name) const;  // own fields, then the base's
    const OperationInfo* FindOperation(std::string_view name) const;
    void ForEachField(const std::function<void(const FieldInfo&)>& visit) const;  // base first

    // Reads the members of `fields` onto `component`. In a component entry ("type" names the
    // component) the reserved members "type", "enabled" and "fields" are skipped: a field whose
    // name is reserved is written inside the entry's "fields" object instead.
    void ReadFields(Component& component, const Json& fields, LoadContext& context, const std::string& jsonPath,
                    bool componentEntry = true) const;
    void CopyFields(const Component& from, Component& to, const CloneMap& map) const;

    // Registration.
    void SetBase(std::type_index base) {
        base_ = base;
        baseInfo_.store(nullptr, std::memory_order_relaxed);
    }
    void SetFactory(std::function<std::unique_ptr<Component>()> factory) { factory_ = std::move(factory); }
    void AddField(FieldInfo field) { fields_.push_back(std::move(field)); }
    void AddOperation(OperationInfo operation) { operations_.push_back(std::move(operation)); }

private:
    friend class TypeRegistry;

    std::string name_;
    std::type_index type_;
    std::type_index base_ = typeid(void);
    // Base() once found; it is read for every field of every component read or copied.
    mutable std::atomic<const TypeInfo*> baseInfo_{nullptr};
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
};

class TypeRegistry {
public:
    static TypeInfo& Add(std::string name, std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    // The same for a component's dynamic type (typeid(*component)), answered from a table keyed by
    // the type_info's address, without hashing the type's name as a type_index does.
    static const TypeInfo* Find(const std::type_info& type);
    static std::vector<const TypeInfo*> All();
};

}  // namespace engine
