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
class Messaging {
 public:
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

  ServicesConnection& connection_;
  std::vector<TokenHandler> tokenHandlers_;
  std::vector<MessageHandler> messageHandlers_;
  bool asked_ = false;
  bool fetching_ = false;
  std::string token_;
  std::chrono::steady_clock::time_point nextPoll_{};
};

}  // namespace platform
