#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {
class MainThreadQueue;
}

namespace platform {

/// One POST of a JSON body.
struct HttpRequest {
  std::string url;
  std::string body;
  /// sent as "Authorization: Bearer <token>" when not empty
  std::string bearer;
};

/// How a request ended when no status line arrived, or the answer broke a limit.
enum class HttpFailure { None, TimedOut, TooLarge, TooManyRedirects, Connection };

struct HttpResponse {
  HttpFailure failure = HttpFailure::None;
  /// the transport's own description of the failure
  std::string error;
  long status = 0;
  std::string body;
  /// the "Retry-After" header, when the answer had one
  std::string retryAfter;
};

/// What every request of one client is held to.
struct HttpLimits {
  /// seconds for the whole request, connection included
  double timeoutSeconds = 5.0;
  /// bytes of answer body; more ends the request as TooLarge
  long maxResponseBytes = 1024 * 1024;
  int maxRedirects = 3;
  /// sent as the User-Agent header ("nutmeg/0.1.0 (linux)")
  std::string userAgent;
};

/// HTTP over libcurl on a worker thread of its own. Requests run one after the other in the
/// order sent; each answer is handed to the main-thread queue, so `done` runs on the main thread
/// at the start of a later frame and never inside `send`. No request blocks the caller, and the
/// work on an answer that could cost a frame (parsing it, checking it, freeing it) goes in
/// `prepare`, which runs on the worker before the hand-over.
///
/// Only http and https are spoken, also after a redirect; certificates are checked as libcurl
/// does by default. Destroying the client aborts the request under way and drops every answer
/// not yet delivered.
class HttpClient {
 public:
  using Done = std::function<void(const HttpResponse&)>;
  /// Runs on the worker with the answer, before `done` is handed to the main thread; it may
  /// take the body away. It must touch nothing the main thread uses.
  using Prepare = std::function<void(HttpResponse&)>;

  HttpClient(engine::MainThreadQueue& queue, HttpLimits limits);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void send(HttpRequest request, Done done, Prepare prepare = {});
  /// Nothing queued and nothing under way.
  bool idle() const;
  const HttpLimits& limits() const { return limits_; }

 private:
  struct Job {
    HttpRequest request;
    Done done;
    Prepare prepare;
  };
  void run();
  HttpResponse perform(const HttpRequest& request);

  engine::MainThreadQueue& queue_;
  HttpLimits limits_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  std::atomic<bool> stopping_{false};
  // Answers posted to the queue check this before they run, so that none reaches a client that
  // has gone.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  // The worker's libcurl handle (a CURL*), kept between requests; freed after the worker ends.
  void* handle_ = nullptr;
  std::thread worker_;
};

}  // namespace platform
