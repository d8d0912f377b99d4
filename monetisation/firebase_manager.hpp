#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/component.hpp"
#include "monetisation/match_event_reporter.hpp"
#include "platform/services_availability.hpp"

namespace engine {
class Text;
}
namespace platform {
class OnlineServices;
class Messaging;
struct FetchResult;
namespace protocol {
struct Message;
}
}  // namespace platform

/// Connects the game to its services for analytics, remote settings, messaging and crash
/// reports. Runs by itself from its first frame: checks that the services are usable, installs
/// the remote settings' local defaults, fetches and activates the remote values, switches crash
/// collection on, and logs messaging tokens and messages. Nothing else reads its values; the
/// ad switches come from RemoteConfigHandler. While it runs it also reports match starts and
/// ends as analytics events.
///
/// `displayText` and the three event settings are authored on its scene object; the rest is
/// written by the component itself.
class FirebaseManager : public engine::Component {
 public:
  static FirebaseManager* instance;

  /// the services, kept once they are known to be usable
  platform::OnlineServices* app = nullptr;
  platform::DependencyStatus dependencyStatus = platform::DependencyStatus::UnavailableOther;
  bool isFirebaseInitialized = false;
  /// rolling log of this component's messages
  std::string logText;
  static constexpr std::int32_t kMaxLogSize = 16382;
  /// shows the latest message; may be empty
  engine::Text* displayText = nullptr;

  /// the character parameter of the level-up event
  std::string levelUpCharacter = "striker";
  /// the event `CallSnakeKilledEvent` sends
  std::string snakeKilledEvent = "snake_killed";
  /// the word before the number in `LogSnakeEvent`'s event name
  std::string snakeEventWord = "snake";

  void CheckMessaging();
  void OnTokenReceived(platform::Messaging& sender, const std::string& token);
  void OnMessageReceived(platform::Messaging& sender, const platform::protocol::Message& message);
  void InitializeFirebase();
  /// Fetches, then continues with FetchComplete on the main thread.
  void FetchDataAsync();
  void FetchData() { FetchDataAsync(); }
  void FetchComplete(const platform::FetchResult& task);
  bool CanShowReward() const;
  bool canShowAppOpenAsStart() const;
  void DisplayData();
  void DisplayAllKeys();
  void DebugLog(const std::string& s);
  void LogEvent(const std::string& message);
  void CallLfEvent();
  void CallSnakeKilledEvent();
  void LogSnakeEvent(int n);
  void CallRemoteConfigEvent();

  template <class Type>
  static void bind(Type& type) {
    type.field("displayText", &FirebaseManager::displayText)
        .field("levelUpCharacter", &FirebaseManager::levelUpCharacter)
        .field("snakeKilledEvent", &FirebaseManager::snakeKilledEvent)
        .field("snakeEventWord", &FirebaseManager::snakeEventWord)
        .method("FetchData", &FirebaseManager::FetchData)
        .method("DisplayData", &FirebaseManager::DisplayData)
        .method("DisplayAllKeys", &FirebaseManager::DisplayAllKeys)
        .method("CallLfEvent", &FirebaseManager::CallLfEvent)
        .method("CallSnakeKilledEvent", &FirebaseManager::CallSnakeKilledEvent)
        .method("CallRemoteConfigEvent", &FirebaseManager::CallRemoteConfigEvent);
  }

 protected:
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  void dependenciesChecked(platform::DependencyStatus status);
  /// `f` wrapped so that it does nothing once this component is gone.
  std::function<void()> guarded(std::function<void()> f);
  void sendEvent(const std::string& name, const nlohmann::json& params);

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  MatchEventReporter matches_;
};
