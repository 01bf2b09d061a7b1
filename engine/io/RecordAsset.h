#pragma once
#include <string>

#include "engine/core/Serialization.h"
#include "engine/io/AssetKinds.h"

namespace engine {

// A file holding one plain record (a type with `static void Describe(RecordBuilder<R>&)`), read
// field by field with the same checks as component fields.
template <SerialisedRecord R>
class RecordAsset : public Object {
public:
    R value{};
};

// Files of kind `kind` load as RecordAsset<R>; their "kind" member is not a field.
template <SerialisedRecord R>
void RegisterRecordKind(std::string kind) {
    AssetKinds::Register(std::move(kind), [](const AssetSource& source) -> std::unique_ptr<Object> {
        auto asset = std::make_unique<RecordAsset<R>>();
        Json fields = source.document;
        if (fields.is_object()) fields.erase("kind");
        FieldCodec<R>::Read(fields, asset->value, source.context, "");
        return asset;
    });
}

}  // namespace engine
