/*
 * Sends JSON POSTs one at a time from a worker thread and returns the answers through the
 * main-thread queue. send queues a job and starts the worker if there is none; run takes the jobs
 * in order, lets perform do the transfer and posts the result. mutex_ guards jobs_ and busy_,
 * while handle_ belongs to the worker until the destructor has joined it. stopping_ ends both the
 * worker's wait and a transfer under way.
 */
#include "platform/http_client.hpp"

#include <memory>
#include <mutex>

#include "engine/core/main_thread_queue.hpp"
#include "platform/curl_library.hpp"

namespace platform {

namespace {

struct Transfer {
  std::string body;
  std::string retryAfter;
  long limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* stopping = nullptr;
};

// Returning less than it was given makes libcurl abort the transfer; tooLarge tells perform why.
// With a limit of 1000 and 900 bytes held, a chunk of 100 fits and one of 101 is refused.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (static_cast<long>(t->body.size() + n) > t->limit) {
    t->tooLarge = true;
    return 0;
  }
  t->body.append(data, n);
  return n;
}

// libcurl calls this once per header line. "Retry-After: 120\r\n" leaves "120", kept as text
// because the header may also hold a date. Header names ignore case, so the name is lowered before
// comparing.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  static constexpr std::string_view kName = "retry-after:";
  if (line.size() > kName.size()) {
    std::string head = line.substr(0, kName.size());
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (head == kName) {
      std::string value = line.substr(kName.size());
      while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.pop_back();
      while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
        value.erase(value.begin());
      t->retryAfter = value;
    }
  }
  return n;
}

// A non-zero result makes libcurl abort, which is how the destructor cuts a running request short.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

}  // namespace

// The HTTP library and the worker start with the first request: a game without a back end
// never loads TLS or keeps a thread for it.
HttpClient::HttpClient(engine::MainThreadQueue& queue, HttpLimits limits)
    : queue_(queue), limits_(limits) {}

HttpClient::~HttpClient() {
  // Answers already queued hold their own reference to this flag and skip `done` once it is false.
  alive_->store(false);
  {
    std::lock_guard lock(mutex_);
    // Set under the lock although it is atomic: otherwise the worker could test it, miss the
    // notification and then sleep for good, hanging the join.
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  // The worker uses handle_ inside perform, so it must have ended before the handle is freed. It
  // is not joinable if nothing was ever sent.
  if (worker_.joinable()) worker_.join();
  if (handle_ != nullptr) {
    if (const CurlLibrary* lib = CurlLibrary::open(nullptr))
      lib->easy_cleanup(static_cast<CURL*>(handle_));
  }
}

void HttpClient::send(HttpRequest request, Done done, Prepare prepare) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{std::move(request), std::move(done), std::move(prepare)});
    // True only for the first request; the new worker waits at mutex_ until this block ends.
    if (!worker_.joinable()) {
      worker_ = std::thread([this] { run(); });
    }
  }
  wake_.notify_one();
}

bool HttpClient::idle() const {
  std::lock_guard lock(mutex_);
  return jobs_.empty() && !busy_;
}

void HttpClient::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Tested before the queue, so jobs still waiting at shutdown are dropped, not sent.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Set in the same locked step as the pop, so idle never sees an empty queue while a job is
      // in hand.
      busy_ = true;
    }
    HttpResponse response = perform(job.request);
    if (stopping_) return;
    // Runs without the lock, so a slow prepare does not hold up send or idle.
    if (job.prepare) job.prepare(response);
    // Captures alive_ and not `this`, so the closure may outlive the client. It is posted before
    // busy_ is cleared: once idle turns true the answer is queued, though `done` may not have run
    // yet.
    queue_.post(
        [alive = alive_, done = std::move(job.done), response = std::move(response)] {
          if (alive->load() && done) done(response);
        },
        "services");
    std::lock_guard lock(mutex_);
    busy_ = false;
  }
}

// Only transport trouble and broken limits count as failures: an answer with status 500 returns
// with failure None and its body. After a failure the body stays empty.
HttpResponse HttpClient::perform(const HttpRequest& request) {
  HttpResponse out;
  std::string why;
  const CurlLibrary* lib = CurlLibrary::open(&why);
  if (lib == nullptr) {
    out.failure = HttpFailure::Connection;
    out.error = "the HTTP library is missing: " + why;
    return out;
  }
  // One handle for the worker's life keeps the connection to the services open between requests.
  // Every option is set again below, so nothing of one request carries over to the next.
  if (handle_ == nullptr) handle_ = lib->easy_init();
  if (handle_ == nullptr) {
    out.failure = HttpFailure::Connection;
    out.error = "the HTTP library could not start a request";
    return out;
  }
  Transfer t;
  t.limit = limits_.maxResponseBytes;
  t.stopping = &stopping_;

  curl_slist* headers = nullptr;
  headers = lib->slist_append(headers, "Content-Type: application/json");
  headers = lib->slist_append(headers, "Accept: application/json");
  std::string auth;
  if (!request.bearer.empty()) {
    auth = "Authorization: Bearer " + request.bearer;
    headers = lib->slist_append(headers, auth.c_str());
  }
  // libcurl does not copy the header list, so it must live until easy_perform returns; this frees
  // it on leaving.
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, lib->slist_free_all);
  const long timeoutMs = static_cast<long>(limits_.timeoutSeconds * 1000.0);
  CURL* c = static_cast<CURL*>(handle_);
  lib->easy_setopt(c, CURLOPT_URL, request.url.c_str());
  lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(c, CURLOPT_USERAGENT, limits_.userAgent.c_str());
  // "": every compression this libcurl decodes is offered.
  lib->easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  lib->easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  lib->easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
  // The explicit size lets a body with zero bytes in it go out whole.
  lib->easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, limits_.maxRedirects > 0 ? 1L : 0L);
  lib->easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(limits_.maxRedirects));
  // Without this libcurl would turn the POST into a GET after a 301, 302 or 303.
  lib->easy_setopt(c, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  lib->easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // Stops early when the server declares its size; onBody catches answers that do not.
  lib->easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxResponseBytes));
  lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  lib->easy_setopt(c, CURLOPT_WRITEDATA, &t);
  lib->easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  lib->easy_setopt(c, CURLOPT_HEADERDATA, &t);
  // Progress calls are off by default, and without them onProgress would never run.
  lib->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  lib->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  lib->easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  char errorText[CURL_ERROR_SIZE] = {0};
  lib->easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode code = lib->easy_perform(c);
  lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
  out.retryAfter = t.retryAfter;
  if (code == CURLE_OK) {
    out.body = std::move(t.body);
    return out;
  }
  out.error = errorText[0] != '\0' ? errorText : lib->easy_strerror(code);
  // An abort from onBody comes back as a general write error, so the flag is needed beside the
  // code.
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    out.failure = HttpFailure::TooLarge;
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    out.failure = HttpFailure::TimedOut;
  } else if (code == CURLE_TOO_MANY_REDIRECTS) {
    out.failure = HttpFailure::TooManyRedirects;
  } else {
    out.failure = HttpFailure::Connection;
  }
  return out;
}

}  // namespace platform
