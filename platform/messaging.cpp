/*
 * Registers this install for messages, fetches them at intervals and passes each new one to the
 * subscribed handlers. The token starts everything: until `registered` has stored one, `poll` does
 * nothing. A fetch then filters its answer through the handled list, calls the handlers and
 * acknowledges the ids. `fetching_` keeps `poll` from starting a second fetch while one is under
 * way.
 */
#include "platform/messaging.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/store/preference_store.hpp"
#include "platform/json_limits.hpp"
#include "platform/services_connection.hpp"

namespace platform {

void Messaging::setTokenRegistrationOnInitEnabled(bool on) {
  // `asked_` is set before the outcome is known and stays set after a failure, so one object
  // registers at most once.
  if (!on || asked_) return;
  asked_ = true;
  if (connection_.offline()) {
    const std::string local = "local-" + connection_.installId();
    connection_.later([this, local] { registered(local); });
    return;
  }
  connection_.withSession(
      [this] {
        connection_.call<std::string>(
            protocol::kMessagingRegister, {{"installId", connection_.installId()}},
            protocol::readMessagingToken, [this](const protocol::Answer& a, std::string& token) {
              const std::string& error = a.error;
              if (!error.empty()) {
                spdlog::error("messaging registration failed: {}", error);
                return;
              }
              registered(token);
            });
      },
      // A failed sign-in is reported once, by the switch holder; messaging only says it waits.
      [](const std::string& error) { spdlog::warn("messaging is not registered: {}", error); });
}

void Messaging::registered(const std::string& token) {
  token_ = token;
  // Iterates over a copy, because a handler may subscribe another and reallocate the member
  // vector. A handler subscribed after this point is not called with the token and has to read
  // `token()`.
  const auto handlers = tokenHandlers_;
  for (const auto& h : handlers) h(token_);
  if (!connection_.offline()) fetchMessages();
}

void Messaging::poll() {
  if (token_.empty() || connection_.offline() || fetching_) return;
  if (std::chrono::steady_clock::now() >= nextPoll_) fetchMessages();
}

void Messaging::fetchMessages() {
  fetching_ = true;
  // The interval runs from the start of the fetch, so a failed one also waits its full length
  // before the next try.
  nextPoll_ = std::chrono::steady_clock::now() +
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                  std::chrono::duration<double>(connection_.settings().messagePollSeconds));
  connection_.call<std::vector<protocol::Message>>(
      protocol::kMessages, {{"token", token_}}, protocol::readMessages,
      [this](const protocol::Answer& a, std::vector<protocol::Message>& messages) {
        fetching_ = false;
        const std::string& error = a.error;
        if (!error.empty()) {
          spdlog::error("messages not fetched: {}", error);
          return;
        }
        const auto handlers = messageHandlers_;
        std::vector<std::string> ids;
        for (const auto& m : messages) {
          // Collected before the duplicate check, so a message sent again is acknowledged again
          // although no handler hears it.
          ids.push_back(m.id);
          if (handledBefore(m.id)) continue;
          // Noted before the handlers run, so a second copy within the same answer is skipped too.
          // `handledBefore` has to come first: it loads the stored list, which `noteHandled` would
          // otherwise overwrite with this one id.
          noteHandled(m.id);
          for (const auto& h : handlers) h(m);
        }
        if (!ids.empty()) acknowledge(std::move(ids));
      });
}

void Messaging::acknowledge(std::vector<std::string> ids) {
  // Ids over the limit are left out of this request; they can be acknowledged when a later fetch
  // returns them.
  if (ids.size() > ::protocol::kMaxAckIds) ids.resize(::protocol::kMaxAckIds);
  connection_.call<ServicesConnection::Checked>(
      protocol::kMessagesAck, {{"token", token_}, {"ids", ids}},
      [](const nlohmann::json& body, ServicesConnection::Checked&) {
        return protocol::readAckReceipt(body);
      },
      [](const protocol::Answer& a, ServicesConnection::Checked&) {
        // Not acknowledged: the services send them again, and they are dropped as handled
        // already.
        if (!a.error.empty()) spdlog::warn("messages not acknowledged: {}", a.error);
      });
}

bool Messaging::handledBefore(const std::string& id) {
  if (!handledLoaded_) {
    handledLoaded_ = true;
    // The store is outside input too: depth-limited, and only as many plain ids as are kept.
    std::string ignored;
    const nlohmann::json kept =
        json_limits::parse(connection_.store().getString(kMessagesHandledKey), ignored);
    // Text that does not parse gives a discarded value, which is not an array, so the list starts
    // empty.
    if (kept.is_array()) {
      for (const auto& k : kept) {
        if (handled_.size() == kHandledKept) break;
        if (k.is_string() && ::protocol::isPlainLine(k.get_ref<const std::string&>()))
          handled_.push_back(k.get<std::string>());
      }
    }
  }
  return std::find(handled_.begin(), handled_.end(), id) != handled_.end();
}

void Messaging::noteHandled(const std::string& id) {
  handled_.push_back(id);
  // Drops from the front, where the oldest are: with 257 ids the first one goes and 256 remain.
  if (handled_.size() > kHandledKept)
    handled_.erase(handled_.begin(), handled_.end() - static_cast<long>(kHandledKept));
  connection_.store().setString(kMessagesHandledKey, nlohmann::json(handled_).dump());
}

}  // namespace platform
