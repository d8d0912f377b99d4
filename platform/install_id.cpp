#include "platform/install_id.hpp"

#include "engine/store/preference_store.hpp"
#include "protocol/wire.hpp"

namespace platform {

bool isInstallId(const std::string& id) { return ::protocol::isUuid(id); }

std::string installId(engine::PreferenceStore& store) {
  std::string id = store.getString(kInstallIdKey);
  if (isInstallId(id)) return id;
  id = ::protocol::newUuid();
  store.setString(kInstallIdKey, id);
  return id;
}

}  // namespace platform
