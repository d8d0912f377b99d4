#pragma once

#include <memory>
#include <string>

#include "services/api.hpp"

namespace httplib {
class Server;
}

namespace services {

struct ListenOptions {
  /// address to bind; 127.0.0.1 unless a TLS proxy in front forwards to it
  /// (docs/services-deploy.md)
  std::string host = "127.0.0.1";
  /// 0: a free port
  int port = 8080;
  /// worker threads answering requests
  int threads = 8;
  /// bytes of one request body; larger ones answer 413
  size_t maxRequestBytes = 8 * 1024 * 1024;
  /// PEM files of a certificate and its key: with both, the server speaks https itself
  std::string certificate;
  std::string key;
};

/// The protocol over HTTP/1.1 (keep-alive) with cpp-httplib: every POST goes to `Api::handle`;
/// anything else answers 404 or 405.
class HttpServer {
 public:
  /// Throws std::runtime_error when the certificate or key cannot be used.
  HttpServer(Api& api, ListenOptions options);
  ~HttpServer();
  /// Binds; returns the port (0 when binding failed).
  int bind();
  /// Serves until `stop` (from another thread or a signal's watcher).
  void serve();
  void stop();

 private:
  Api& api_;
  ListenOptions options_;
  std::unique_ptr<httplib::Server> server_;
};

}  // namespace services
