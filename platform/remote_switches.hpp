#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ServicesConnection;

/// The remote configuration of boolean switches: a fetch asks the services for the current
/// application configuration (with empty user and application attribute records, so nothing
/// about the player is sent) and, when a valid answer arrives, replaces the configuration with it
/// and tells every handler subscribed at that moment. A failed fetch changes nothing.
///
/// Main thread only.
class RemoteSwitches {
 public:
  using FetchCompleted = std::function<void()>;
  using Done = std::function<void(const std::string& error)>;

  explicit RemoteSwitches(ServicesConnection& connection) : connection_(connection) {}

  /// Returns the subscription's id, for unsubscribe.
  int subscribe(FetchCompleted handler);
  void unsubscribe(int id);
  size_t subscribers() const { return handlers_.size(); }

  /// Needs a session (the chain signs in first); `done` runs after the subscribers heard.
  void fetch(Done done);

  bool has(std::string_view key) const;
  /// The key's value, or `fallback` when the configuration does not hold it.
  bool getBool(std::string_view key, bool fallback) const;
  const std::map<std::string, bool, std::less<>>& config() const { return config_; }

 private:
  ServicesConnection& connection_;
  std::vector<std::pair<int, FetchCompleted>> handlers_;
  int nextId_ = 1;
  std::map<std::string, bool, std::less<>> config_;
};

}  // namespace platform
