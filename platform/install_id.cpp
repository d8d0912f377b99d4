/*
 * Keeps one random UUID per preference store, replacing a kept id that is malformed or lacks its
 * mark.
 */
#include "platform/install_id.hpp"

#include "engine/store/preference_store.hpp"
#include "protocol/wire.hpp"

namespace platform {

bool isInstallId(const std::string& id) { return ::protocol::isUuid(id); }

bool hasDrawnInstallId(const engine::PreferenceStore& store) {
  return isInstallId(store.getString(kInstallIdKey)) && store.getInt(kInstallIdDrawnKey) == 1;
}

std::string installId(engine::PreferenceStore& store) {
  if (hasDrawnInstallId(store)) return store.getString(kInstallIdKey);
  const std::string id = ::protocol::newUuid();
  store.setString(kInstallIdKey, id);
  // Written after the id: a mark set first would vouch for whatever id was there before.
  store.setInt(kInstallIdDrawnKey, 1);
  return id;
}

}  // namespace platform
