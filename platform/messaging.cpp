#include "platform/messaging.hpp"

#include <spdlog/spdlog.h>

#include "platform/services_connection.hpp"

namespace platform {

void Messaging::setTokenRegistrationOnInitEnabled(bool on) {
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
        for (const auto& m : messages) {
          for (const auto& h : handlers) h(m);
        }
      });
}

}  // namespace platform
