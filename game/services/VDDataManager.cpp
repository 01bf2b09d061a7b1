/*
 * Reads and writes counters in the shared settings store under exactly the key given, so the
 * caller passes the full stored name and its own default.
 */
#include "game/services/VDDataManager.h"

#include "engine/core/Serialization.h"
#include "engine/io/SettingsStore.h"

namespace Vandrel::GameUtils {

int VDDataManager::GetRawInt(const std::string& storedKey, int defaultValue) const {
    return Store().GetInt(storedKey, defaultValue);
}

void VDDataManager::SetRawInt(const std::string& storedKey, int value) { Store().SetInt(storedKey, value); }

KUJI_REGISTER_COMPONENT(VDDataManager) { type.Base<kuji::ADataManager>(); }

}  // namespace Vandrel::GameUtils
