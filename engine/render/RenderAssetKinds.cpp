// Materials load through the resource root: files under "Materials" by default, anywhere else
// with "kind": "Material".
#include "engine/io/AssetKinds.h"
#include "engine/render/Material.h"

namespace engine {
namespace {

[[maybe_unused]] const bool kindsRegistered = [] {
    AssetKinds::Register("Material", [](const AssetSource& source) -> std::unique_ptr<Object> {
        return Material::FromJson(source.document, source.context);
    });
    AssetKinds::RegisterFolder("Materials", "Material");
    return true;
}();

}  // namespace
}  // namespace engine
