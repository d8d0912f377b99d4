#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/services_protocol.hpp"

namespace platform {

class ServicesConnection;

/// Messaging: a registration token from the services (or, offline, a local one made from the
/// install id), and the messages waiting for it, fetched when the token arrives and then every
/// `messagePollSeconds`. Handlers are called on the main thread, once per subscription, so a
/// handler subscribed twice hears everything twice.
///
/// Delivery is at least once, handling once: every id of a fetched answer is acknowledged, and
/// the services send again what was not (a lost answer or acknowledgement); the last
/// `kHandledKept` handled ids are kept in the store ("MessagesHandled") so a message sent again
/// is not handled twice, in this launch or a later one.
inline constexpr std::string_view kMessagesHandledKey = "MessagesHandled";

class Messaging {
 public:
  static constexpr size_t kHandledKept = 256;

  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const protocol::Message&)>;

  explicit Messaging(ServicesConnection& connection) : connection_(connection) {}

  void subscribeToken(TokenHandler handler) { tokenHandlers_.push_back(std::move(handler)); }
  void subscribeMessage(MessageHandler handler) { messageHandlers_.push_back(std::move(handler)); }
  /// Asks for a token once, the first time it is switched on.
  void setTokenRegistrationOnInitEnabled(bool on);
  const std::string& token() const { return token_; }
  size_t handlers() const { return tokenHandlers_.size() + messageHandlers_.size(); }

  /// Looks for new messages when the poll interval has passed; called every frame.
  void poll();

 private:
  void registered(const std::string& token);
  void fetchMessages();
  void acknowledge(std::vector<std::string> ids);
  bool handledBefore(const std::string& id);
  void noteHandled(const std::string& id);

  ServicesConnection& connection_;
  std::vector<TokenHandler> tokenHandlers_;
  std::vector<MessageHandler> messageHandlers_;
  bool asked_ = false;
  bool fetching_ = false;
  std::string token_;
  // Handled ids, oldest first (loaded from the store on first use).
  std::vector<std::string> handled_;
  bool handledLoaded_ = false;
  std::chrono::steady_clock::time_point nextPoll_{};
};

}  // namespace platform
