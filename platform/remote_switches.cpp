/*
 * Keeps a map of boolean switches and a list of numbered handlers. A good fetch swaps in the new
 * map first, then runs the handlers, then the caller's callback, so both see the new values.
 */
#include "platform/remote_switches.hpp"

#include "platform/services_connection.hpp"

namespace platform {

int RemoteSwitches::subscribe(FetchCompleted handler) {
  handlers_.emplace_back(nextId_, std::move(handler));
  return nextId_++;
}

void RemoteSwitches::unsubscribe(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void RemoteSwitches::fetch(Done done) {
  const nlohmann::json body = {{"user", nlohmann::json::object()},
                               {"app", nlohmann::json::object()}};
  connection_.call<std::map<std::string, bool>>(
      protocol::kSwitches, body, protocol::readSwitches,
      [this, done = std::move(done)](const protocol::Answer& a,
                                     std::map<std::string, bool>& values) {
        const std::string& error = a.error;
        if (!error.empty()) {
          done("remote switch fetch failed: " + error);
          return;
        }
        config_ = {values.begin(), values.end()};
        // A handler may unsubscribe itself or others while it runs.
        const auto heard = handlers_;
        for (const auto& [id, handler] : heard) {
          const bool still = std::any_of(handlers_.begin(), handlers_.end(),
                                         [id](const auto& h) { return h.first == id; });
          if (still) handler();
        }
        // An empty error text tells the caller of success.
        done({});
      });
}

bool RemoteSwitches::has(std::string_view key) const { return config_.find(key) != config_.end(); }

bool RemoteSwitches::getBool(std::string_view key, bool fallback) const {
  const auto it = config_.find(key);
  return it == config_.end() ? fallback : it->second;
}

}  // namespace platform
