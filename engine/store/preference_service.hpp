#pragma once

#include <filesystem>

#include "engine/core/world.hpp"
#include "engine/store/preference_store.hpp"

namespace engine {

/// Gives game code the world's preference store. The application installs it once at start-up
/// with the file to use; components reach it with `preferences(world())`, or with
/// `PreferenceService::of(world())` where a world without one is a fault.
class PreferenceService : public EngineSystem {
 public:
  explicit PreferenceService(std::filesystem::path file) : store_(std::move(file)) {}

  PreferenceStore& store() { return store_; }

  /// Adds the service to the world, or returns the one already there (a different file asked for
  /// then is logged and ignored: one world keeps one store).
  static PreferenceService& install(World& world, std::filesystem::path file);
  /// The installed store; throws std::logic_error when none was installed.
  static PreferenceStore& of(const World& world);

 private:
  PreferenceStore store_;
};

/// The world's preference store, or null when none is installed (a test bed of one component).
PreferenceStore* preferences(const World& world);

}  // namespace engine
