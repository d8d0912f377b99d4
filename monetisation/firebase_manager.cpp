/*
 * Brings up the online services in a chain of callbacks: the availability check leads to
 * dependenciesChecked, which finds the services, installs defaults, starts a fetch and subscribes
 * to messages. The pointer app is the shared gate: it stays null until the check succeeds, and the
 * event senders, switch getters and display methods do nothing or return false until then. The
 * set-up steps use app directly and need it set. Callbacks can arrive after the component has
 * gone, so each first tests the shared alive_ flag.
 */
#include "monetisation/firebase_manager.hpp"

#include <spdlog/spdlog.h>

#include <map>
#include <sstream>

#include "engine/core/world.hpp"
#include "engine/ui/text.hpp"
#include "platform/online_services.hpp"

FirebaseManager* FirebaseManager::instance = nullptr;

namespace {

const char* yesNo(bool b) { return b ? "True" : "False"; }

// Kept apart from allDefaults because CallRemoteConfigEvent installs these four entries alone.
std::map<std::string, nlohmann::json> testDefaults() {
  return {{"config_test_string", "default local string"},
          {"config_test_int", 1},
          {"config_test_float", 1.0},
          {"config_test_bool", false}};
}

std::map<std::string, nlohmann::json> allDefaults() {
  std::map<std::string, nlohmann::json> d = testDefaults();
  // A map insert leaves existing keys untouched, so a key already among the test defaults would
  // keep its test value.
  d.insert({{"enableInterstitial", false},
            {"enableBanner", false},
            {"canShowReward", false},
            {"canShowAppOpenOnStart", false},
            {"interstitialsStartsAt", 3},
            {"enableInterstitialOnLaunch", false},
            {"interstitialFrequency", 2},
            {"gameversion", static_cast<double>(0.01f)},
            {"ratingFrequency", 2},
            {"interstitial_start_level_success", 2},
            {"showInterstitialOnLaunch", true}});
  return d;
}

// Default stream formatting keeps six significant digits and drops trailing zeros: 1.0 becomes "1"
// and 3.14159265 becomes "3.14159".
std::string number(double d) {
  std::ostringstream out;
  out << d;
  return out.str();
}

}  // namespace

// The lambda owns a share of the flag, so the flag can still be read after the component is
// destroyed. Callbacks that take arguments repeat this pattern by hand, since the wrapper fits
// only functions without any.
std::function<void()> FirebaseManager::guarded(std::function<void()> f) {
  return [alive = alive_, f = std::move(f)] {
    if (*alive) f();
  };
}

void FirebaseManager::onStart() {
  instance = this;
  platform::checkServicesAvailability(world(),
                                      [this, alive = alive_](platform::DependencyStatus s) {
                                        if (*alive) dependenciesChecked(s);
                                      });
}

void FirebaseManager::onDestroy() {
  *alive_ = false;
  // onStart overwrites the pointer unconditionally, so a later component may own it by now and
  // must not be unregistered here.
  if (instance == this) instance = nullptr;
}

void FirebaseManager::onUpdate() {
  // Matches are not looked at before the services are available, so nothing is reported until
  // then.
  if (app != nullptr) matches_.look(world(), app->analytics());
}

void FirebaseManager::dependenciesChecked(platform::DependencyStatus status) {
  dependencyStatus = status;
  // On this path app stays null, which leaves the event senders and switch getters inactive.
  if (status != platform::DependencyStatus::Available) {
    spdlog::error("Could not resolve all Firebase dependencies: {}",
                  platform::dependencyStatusName(status));
    return;
  }
  app = platform::OnlineServices::find(world());
  InitializeFirebase();
  FetchDataAsync();
  CheckMessaging();
  invoke("CheckMessaging", 5.0f, [this] { CheckMessaging(); });
  spdlog::info("request interstitial from firebase");
}

void FirebaseManager::InitializeFirebase() {
  app = platform::OnlineServices::find(world());
  platform::RemoteSettings& settings = app->settings();
  // The flag is set from the callback and stands for installed defaults; it says nothing about
  // fetched values.
  settings.setDefaults(allDefaults(), guarded([this] {
                         DebugLog("RemoteConfig configured and ready!");
                         isFirebaseInitialized = true;
                       }));
  app->enableCrashCollection();
  const platform::RemoteValue show = settings.getValue("showInterstitialOnLaunch");
  spdlog::info("### showInterstitialOnLaunch{}", yesNo(show.boolValue()));
  spdlog::info("### ratingFrequency{}", settings.getValue("ratingFrequency").longValue());
  spdlog::info("### interstitial_start_level_success{}",
               settings.getValue("interstitial_start_level_success").longValue());
  spdlog::info(
      "RemoteConfig showInterstitialOnLaunch\nBoolValue: {}\nStringValue: {}\nLongValue: {}\n"
      "DoubleValue: {}\nSource: {}",
      yesNo(show.boolValue()), show.stringValue(), show.longValue(), number(show.doubleValue()),
      platform::valueSourceName(show.source));
}

void FirebaseManager::FetchDataAsync() {
  DebugLog("Fetching data...");
  app->settings().fetch([this, alive = alive_](const platform::FetchResult& task) {
    if (*alive) FetchComplete(task);
  });
}

// Uses two sources: the task only selects the first log line, while the status recorded in the
// settings decides whether activation follows.
void FirebaseManager::FetchComplete(const platform::FetchResult& task) {
  if (task.cancelled) {
    DebugLog("Fetch canceled.");
  } else if (task.failed) {
    DebugLog("Fetch encountered an error.");
  } else {
    DebugLog("Fetch completed successfully!");
  }
  platform::RemoteSettings& settings = app->settings();
  const platform::FetchInfo& info = settings.info();
  switch (info.lastFetchStatus) {
    case platform::LastFetchStatus::Success:
      settings.activate([this, alive = alive_](bool) {
        if (!*alive) return;
        // The time is read again through app when the callback runs, so the local info reference
        // need not outlive this method.
        DebugLog("Remote data loaded and ready (last fetch time " +
                 platform::formatUtc(app->settings().info().fetchTime) + ").");
      });
      break;
    case platform::LastFetchStatus::Failure:
      switch (info.lastFetchFailureReason) {
        case platform::FetchFailureReason::Throttled:
          DebugLog("Fetch throttled until " + platform::formatUtc(info.throttledEndTime));
          break;
        case platform::FetchFailureReason::Error:
          DebugLog("Fetch failed for unknown reason");
          break;
        case platform::FetchFailureReason::Invalid:
          break;
      }
      break;
    case platform::LastFetchStatus::Pending:
      DebugLog("Latest Fetch call still pending.");
      break;
  }
}

void FirebaseManager::CheckMessaging() {
  platform::Messaging& m = app->messaging();
  // The messaging object is captured by reference and must therefore outlive its subscriptions.
  m.subscribeToken([this, alive = alive_, &m](const std::string& token) {
    if (*alive) OnTokenReceived(m, token);
  });
  m.subscribeMessage([this, alive = alive_, &m](const platform::protocol::Message& message) {
    if (*alive) OnMessageReceived(m, message);
  });
  // Comes after both subscriptions, so that a token produced by switching registration on finds
  // its handler in place.
  m.setTokenRegistrationOnInitEnabled(true);
}

// The token's value is deliberately left out of the log line; only its arrival is recorded.
void FirebaseManager::OnTokenReceived(platform::Messaging&, const std::string&) {
  spdlog::info("Received a new registration token");
}

void FirebaseManager::OnMessageReceived(platform::Messaging&,
                                        const platform::protocol::Message& message) {
  spdlog::info("Received a new message from: {}", message.from);
}

// False both before the services are ready and, by the local default, until a delivered value says
// otherwise.
bool FirebaseManager::CanShowReward() const {
  return app != nullptr && app->settings().getValue("canShowReward").boolValue();
}

bool FirebaseManager::canShowAppOpenAsStart() const {
  return app != nullptr && app->settings().getValue("canShowAppOpenOnStart").boolValue();
}

void FirebaseManager::DisplayData() {
  if (app == nullptr) return;
  const platform::RemoteSettings& s = app->settings();
  DebugLog("Current Data:");
  DebugLog("config_test_string: " + s.getValue("config_test_string").stringValue());
  DebugLog("config_test_int: " + std::to_string(s.getValue("config_test_int").longValue()));
  DebugLog("config_test_float: " + number(s.getValue("config_test_float").doubleValue()));
  DebugLog(std::string("config_test_bool: ") + yesNo(s.getValue("config_test_bool").boolValue()));
  DebugLog(std::string("ads_Enabled: ") + yesNo(s.getValue("ads_Enabled").boolValue()));
  DebugLog(std::string("enableInterstitial: ") +
           yesNo(s.getValue("enableInterstitial").boolValue()));
  DebugLog(std::string("enableBanner: ") + yesNo(s.getValue("enableBanner").boolValue()));
  spdlog::info(s.getValue("config_test_bool").boolValue() ? "@@@ data enabled in config"
                                                          : "@@@ data disabled in config");
}

void FirebaseManager::DisplayAllKeys() {
  if (app == nullptr) return;
  DebugLog("Current Keys:");
  for (const auto& k : app->settings().keys()) DebugLog("    " + k);
  DebugLog("GetKeysByPrefix(\"config_test_s\"):");
  // Among the local defaults only config_test_string matches this prefix.
  for (const auto& k : app->settings().keysByPrefix("config_test_s")) DebugLog("    " + k);
}

// Appends to the rolling log and shows only the newest message on screen, replacing the previous
// one.
void FirebaseManager::DebugLog(const std::string& s) {
  spdlog::info("{}", s);
  logText += s;
  logText += '\n';
  // Drops whole lines from the front until the log fits. With 16380 bytes held, a 9-character
  // message plus its line feed makes 16390, so a first line of 20 bytes goes and 16370 remain. A
  // single message over the limit is itself erased, leaving the log empty. Text without a line
  // feed is cleared completely, which guarantees that the loop ends.
  while (logText.size() > static_cast<size_t>(kMaxLogSize)) {
    const size_t lf = logText.find('\n');
    logText.erase(0, lf == std::string::npos ? logText.size() : lf + 1);
  }
  if (displayText != nullptr) displayText->text = s + "\n";
}

// The senders below all pass through here. Events sent before app is set are dropped, not queued.
void FirebaseManager::sendEvent(const std::string& name, const nlohmann::json& params) {
  if (app != nullptr) app->analytics().logEvent(name, params);
}

// The log line appears even when the event was dropped for lack of services.
void FirebaseManager::LogEvent(const std::string& message) {
  sendEvent(message, nlohmann::json::object());
  spdlog::info("LogEvent {}", message);
}

void FirebaseManager::CallLfEvent() {
  sendEvent("lfcalled", nlohmann::json::object());
  // The casts fix the JSON number types as a 64-bit integer and a double; 3.14f widens to about
  // 3.1400001.
  sendEvent("level_up", {{"level", static_cast<std::int64_t>(5)},
                         {"character", levelUpCharacter},
                         {"hit_accuracy", static_cast<double>(3.14f)}});
}

void FirebaseManager::CallSnakeKilledEvent() {
  sendEvent(snakeKilledEvent, nlohmann::json::object());
}

// The number becomes part of the event's name, not a parameter: with the default word, 3 sends
// "snake 3", so each number is a separate event.
void FirebaseManager::LogSnakeEvent(int n) {
  sendEvent(snakeEventWord + " " + std::to_string(n), nlohmann::json::object());
  spdlog::info("Sent Snake Event {}", n);
}

// Hands over the test defaults only. Its message goes straight to the logger, so logText and
// displayText stay as they are.
void FirebaseManager::CallRemoteConfigEvent() {
  if (app == nullptr) return;
  app->settings().setDefaults(testDefaults(), guarded([this] {
                                spdlog::info("RemoteConfig configured and ready!");
                                isFirebaseInitialized = true;
                              }));
}
