/*
 * Puts Api::handle behind a cpp-httplib server. The constructor chooses plain HTTP or TLS and
 * registers the one POST route; bind has to succeed before serve, which blocks until stop is
 * called from elsewhere. Requests run on pool threads, so the Api is called concurrently and must
 * outlive the server.
 */
#include "services/http_server.hpp"

#include <httplib.h>

namespace services {

namespace {

std::unique_ptr<httplib::Server> makeServer(const ListenOptions& o) {
  if (o.certificate.empty() && o.key.empty()) return std::make_unique<httplib::Server>();
  auto tls = std::make_unique<httplib::SSLServer>(o.certificate.c_str(), o.key.c_str());
  // The TLS server's constructor does not throw on bad files, so they are caught here, before
  // binding.
  if (!tls->is_valid())
    throw std::runtime_error("cannot use the certificate '" + o.certificate + "' with the key '" +
                             o.key + "'");
  return tls;
}

}  // namespace

HttpServer::HttpServer(Api& api, ListenOptions options)
    : api_(api), options_(std::move(options)), server_(makeServer(options_)) {
  const int threads = options_.threads < 1 ? 1 : options_.threads;
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server_->set_payload_max_length(options_.maxRequestBytes);
  // Answers go out at once, not held back for a delayed acknowledgement (Nagle).
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(1000);
  server_->set_read_timeout(10, 0);
  server_->set_write_timeout(10, 0);
  server_->Post(R"(/v1/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    std::string bearer;
    const std::string auth = req.get_header_value("Authorization");
    // "Bearer " is 7 characters; any other scheme leaves the token empty.
    if (auth.rfind("Bearer ", 0) == 0) bearer = auth.substr(7);
    const Reply r = api_.handle(req.path, bearer, req.body);
    res.status = r.status;
    if (r.retryAfter > 0) res.set_header("Retry-After", std::to_string(r.retryAfter));
    res.set_content(r.body.dump(), "application/json");
  });
}

HttpServer::~HttpServer() = default;

int HttpServer::bind() {
  // Port 0 lets the system choose, so the caller must use the returned port.
  if (options_.port == 0) return server_->bind_to_any_port(options_.host.c_str());
  return server_->bind_to_port(options_.host.c_str(), options_.port) ? options_.port : 0;
}

void HttpServer::serve() { server_->listen_after_bind(); }

void HttpServer::stop() { server_->stop(); }

}  // namespace services
