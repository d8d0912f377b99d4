#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class JsonFile;
}

namespace platform {

/// Where the game's own back end lives and how long the game waits for it: the "services"
/// object of settings.json (docs/services-protocol.md). An empty `url` means offline: nothing is
/// sent, the remote switches keep their authored values and analytics events stay queued.
struct ServicesSettings {
  /// Base URL of the services ("https://services.example.com", "http://127.0.0.1:8080");
  /// plain http only to this machine.
  std::string url;
  /// seconds a request may take, connection included, before it is given up
  double timeoutSeconds = 5.0;
  /// bytes; a larger answer is refused as a whole
  long maxResponseBytes = 1024 * 1024;
  /// redirects followed before a request is given up as a loop
  int maxRedirects = 3;
  /// analytics events per request
  int eventBatchSize = 100;
  /// seconds between two looks for new messages while a messaging token is held
  double messagePollSeconds = 300.0;

  bool offline() const { return url.empty(); }

  /// Reads the "services" object; fails through `file` naming "services.<key>".
  static ServicesSettings parse(const engine::JsonFile& file, const nlohmann::json& node);
};

/// True for an http or https URL with a host and no query, fragment or user part.
bool isServicesUrl(const std::string& url);
/// True for https, or plain http to this machine (127.0.0.1, [::1], localhost): nothing leaves
/// the machine unencrypted.
bool isSecureEnough(const std::string& url);

}  // namespace platform
