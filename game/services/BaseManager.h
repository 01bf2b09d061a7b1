#pragma once
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

namespace Vandrel::GameUtils {

class Ads;

// Base of the services' components.
class BaseManager : public engine::Script {
public:
    // The cross-promotion box.
    static Ads* CROSSPROMO();
    static void SetCrossPromo(Ads* ads);

private:
    static engine::EngineLocal<engine::Ref<Ads>> crossPromo_;
};

}  // namespace Vandrel::GameUtils
