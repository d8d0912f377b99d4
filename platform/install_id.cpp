/*
 * Keeps one id per install: a stored value is returned if it passes the shape check, and otherwise
 * a new id is built from four 32-bit draws, stored and returned, so that later calls find it.
 */
#include "platform/install_id.hpp"

#include <cstdint>
#include <cstdio>

#include "engine/core/random.hpp"
#include "engine/store/preference_store.hpp"

namespace platform {

bool isInstallId(const std::string& id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string installId(engine::PreferenceStore& store, const engine::Random& game) {
  std::string id = store.getString(kInstallIdKey);
  if (isInstallId(id)) return id;
  engine::Random random(game.seed() ^ 0x1d57a11c0de5eedull);
  char buf[40];
  const std::uint32_t a = random.nextU32(), b = random.nextU32(), c = random.nextU32(),
                      d = random.nextU32();
  // The version digit is fixed at 4. c >> 18 leaves 14 bits, so the fourth group lies between 8000
  // and bfff, as a version 4 UUID needs.
  std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-%04x-%04x%08x", a, b >> 16, b & 0x0fff,
                0x8000 | (c >> 18), c & 0xffff, d);
  id = buf;
  store.setString(kInstallIdKey, id);
  return id;
}

}  // namespace platform
