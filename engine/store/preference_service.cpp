/*
 * Ties one preference store to each world: install puts the owning service among the world's
 * systems, and both lookups find it there, differing in how they report its absence.
 */
#include "engine/store/preference_service.hpp"

#include <spdlog/spdlog.h>

#include <stdexcept>

namespace engine {

PreferenceService& PreferenceService::install(World& world, std::filesystem::path file) {
  if (PreferenceService* existing = world.system<PreferenceService>()) {
    // Paths compare as written, so "./prefs.db" and "prefs.db" differ here and cause the warning.
    if (existing->store_.file() != file) {
      spdlog::warn("preference store already open on {}; not opening {}",
                   existing->store_.file().string(), file.string());
    }
    return *existing;
  }
  return world.addSystem<PreferenceService>(std::move(file));
}

PreferenceStore& PreferenceService::of(const World& world) {
  PreferenceStore* store = preferences(world);
  if (store == nullptr) throw std::logic_error("no preference store is installed in this world");
  return *store;
}

PreferenceStore* preferences(const World& world) {
  auto* service = world.system<PreferenceService>();
  // Points into the service itself, so the pointer must not be used after the service is gone.
  return service != nullptr ? &service->store() : nullptr;
}

}  // namespace engine
