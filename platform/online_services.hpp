#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.hpp"
#include "platform/analytics.hpp"
#include "platform/crash_reporter.hpp"
#include "platform/messaging.hpp"
#include "platform/remote_settings.hpp"
#include "platform/remote_switches.hpp"
#include "platform/services_connection.hpp"
#include "platform/services_settings.hpp"

namespace engine {
class PreferenceStore;
}

namespace platform {

/// The game's own services for one world: the connection and session, the remote switches,
/// the remote settings, analytics, messaging and crash reports. Data that must outlive the
/// process (the analytics queue, crash reports) lives in `dataFolder`, beside the store; with an
/// empty one (a store kept in memory) the queue is kept in memory and crash reports are off.
///
/// Installed once by the application (tests install their own); components reach it with
/// `OnlineServices::find(world())`. When it starts it logs every crash report an earlier run
/// left, and sends them once the services and the consent allow.
class OnlineServices : public engine::EngineSystem {
 public:
  OnlineServices(engine::World& world, engine::PreferenceStore& store, ServicesSettings settings,
                 const std::filesystem::path& dataFolder, std::string buildId);

  static OnlineServices& install(engine::World& world, engine::PreferenceStore& store,
                                 ServicesSettings settings, const std::filesystem::path& dataFolder,
                                 std::string buildId);
  /// Null when the world has none.
  static OnlineServices* find(const engine::World& world);

  ServicesConnection& connection() { return connection_; }
  RemoteSwitches& switches() { return switches_; }
  const RemoteSwitches& switches() const { return switches_; }
  RemoteSettings& settings() { return remoteSettings_; }
  Analytics& analytics() { return analytics_; }
  Messaging& messaging() { return messaging_; }
  CrashReporter& crashes() { return crashes_; }

  /// A request is under way, or its answer waits for the next frame.
  bool awaitingAnswer();

  void beginFrame() override;

 private:
  void sendKeptReports();

  engine::World& world_;
  ServicesConnection connection_;
  RemoteSwitches switches_;
  RemoteSettings remoteSettings_;
  Analytics analytics_;
  Messaging messaging_;
  CrashReporter crashes_;
  std::vector<std::filesystem::path> unsent_;
  bool uploading_ = false;
};

/// The events a studio reads; each carries the per-install id and nothing about the player.
/// No-ops when the world has no services. The ad layer calls the two ad events.
void logAdImpression(engine::World& world, std::string_view format);
void logAdReward(engine::World& world, std::string_view format, int amount);

}  // namespace platform
