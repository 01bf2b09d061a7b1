#pragma once
#include <string>
#include <vector>

#include "tools/content_check/CheckContext.h"

namespace kuji {
class ResourcesManager;
struct Dictionary;
}  // namespace kuji

namespace kuji::content_check {

// The resource catalogue: the scene's named template lists hold every name the game asks for by
// literal, the resources it loads by path exist, characters are numbered without gaps and every
// map the catalogue counts loads.
class CatalogueCheck {
public:
    static void Run(const CheckContext& context);

private:
    static void CheckList(const CheckContext& context, const std::string& where, const std::string& list,
                          const std::vector<Dictionary>& entries);
    static void CheckResources(const CheckContext& context);
    static void CheckCharacters(const CheckContext& context);
    static void CheckMaps(const CheckContext& context, const ResourcesManager& catalogue);
};

}  // namespace kuji::content_check
