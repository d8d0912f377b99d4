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
///
/// Crash reports follow the analytics consent: collection, once asked for, is on only while
/// "ConsentAnalytics" is 1, and a refusal switches it off and deletes every report kept.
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
  /// Crash collection is wanted: it starts now, or as soon as the consent allows.
  void enableCrashCollection();

  /// A request is under way, or its answer waits for the next frame.
  bool awaitingAnswer();

  void beginFrame() override;

 private:
  void sendKeptReports();
  void followConsent();

  engine::World& world_;
  ServicesConnection connection_;
  RemoteSwitches switches_;
  RemoteSettings remoteSettings_;
  Analytics analytics_;
  Messaging messaging_;
  CrashReporter crashes_;
  std::vector<std::filesystem::path> unsent_;
  bool uploading_ = false;
  bool crashCollectionWanted_ = false;
};

/// What a kept report sends: its id (or, for a report of an older build without one, an id made
/// from its text), the crashed build's id from its "build" line, and its text with every folder
/// cut from the paths it may hold and bytes beyond ASCII replaced, at most 64 KiB.
struct CrashUpload {
  std::string reportId;
  std::string buildId;
  std::string text;
};
CrashUpload crashUpload(std::string text);

/// The events a studio reads; each carries the per-install id and nothing about the player.
/// No-ops when the world has no services. The ad layer calls the two ad events.
void logAdImpression(engine::World& world, std::string_view format);
void logAdReward(engine::World& world, std::string_view format, int amount);

}  // namespace platform
