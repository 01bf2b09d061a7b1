#pragma once
#include "engine/core/Node.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "game/services/BaseManager.h"

namespace Vandrel::GameUtils {

// The no-network overlay, shown while the platform reports no reachability.
class NoInternetManager : public BaseManager {
public:
    engine::Ref<engine::Node> overlay;

    // The platform probe. The local advertisement provider needs no network, so the desktop build
    // counts as reachable unless the game was started offline.
    static void SetOffline(bool offline) { offline_ = offline; }
    static bool IsReachable() { return !offline_; }

    void CheckInternet();
    void Awake() override;

private:
    static engine::EngineLocal<bool> offline_;
};

}  // namespace Vandrel::GameUtils
