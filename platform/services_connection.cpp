#include "platform/services_connection.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/core/main_thread_queue.hpp"
#include "engine/store/preference_store.hpp"
#include "platform/install_id.hpp"
#include "protocol/wire.hpp"

namespace platform {

namespace {

HttpLimits limitsOf(const ServicesSettings& s) {
  return HttpLimits{s.timeoutSeconds, s.maxResponseBytes, s.maxRedirects,
                    ::protocol::userAgent(NUTMEG_VERSION)};
}

// A session is not used in its last tenth (at most its last minute), so that no request meets
// its expiry on the way.
constexpr long long kExpiryMarginMs = 60 * 1000;

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Swapping first empties the list, so a waiter that signs in again from its callback starts a new
// attempt instead of being added to the list being walked.
void finish(std::vector<ServicesConnection::Done>& waiters, const std::string& error) {
  std::vector<ServicesConnection::Done> run;
  run.swap(waiters);
  for (auto& done : run) done(error);
}

}  // namespace

ServicesConnection::ServicesConnection(engine::MainThreadQueue& queue,
                                       engine::PreferenceStore& store, ServicesSettings settings)
    : queue_(queue),
      store_(store),
      settings_(std::move(settings)),
      http_(queue, limitsOf(settings_)) {
  // Read at once, so that a step asking whether a user is signed in sees a kept session even
  // while the core is still starting.
  const std::string token = store_.getString(kSessionTokenKey);
  const std::string user = store_.getString(kSessionUserKey);
  const std::string expiry = store_.getString(kSessionExpiryKey);
  char* end = nullptr;
  const long long expiresAt = std::strtoll(expiry.c_str(), &end, 10);
  // A session kept by a build that did not know expiry, or signed in under an install id made from
  // the seed (replaced on first use), is signed in again, and so is one said to last longer than
  // any session lasts (the store was edited, or the clock went back).
  const bool believable = end != expiry.c_str() && *end == '\0' &&
                          expiresAt <= nowMs() + ::protocol::kMaxSessionSeconds * 1000;
  if (protocol::isToken(token) && !user.empty() && believable && hasDrawnInstallId(store_))
    session_ = {token, user, expiresAt};
}

bool ServicesConnection::signedIn() const {
  return !session_.token.empty() && nowMs() < session_.expiresAtMs;
}

std::string ServicesConnection::offlineError() {
  return "services: offline (services.url is empty)";
}

const std::string& ServicesConnection::installId() {
  if (installId_.empty()) {
    installId_ = platform::installId(store_);
  }
  return installId_;
}

void ServicesConnection::later(std::function<void()> work) {
  queue_.post([alive = alive_, work = std::move(work)] {
    if (*alive) work();
  });
}

void ServicesConnection::initialize(Done done) {
  if (core_ == CoreState::Initialized) {
    later([done = std::move(done)] { done({}); });
    return;
  }
  initWaiters_.push_back(std::move(done));
  if (core_ == CoreState::Initializing) return;
  core_ = CoreState::Initializing;
  later([this] {
    installId();
    // Set before the waiters run, so one that calls `initialize` again is answered by the early
    // branch.
    core_ = CoreState::Initialized;
    finish(initWaiters_, {});
  });
}

void ServicesConnection::signInAnonymously(Done done) {
  signInWaiters_.push_back(std::move(done));
  if (signInWaiters_.size() > 1) return;
  if (offline()) {
    later([this] { finish(signInWaiters_, "anonymous sign-in failed: " + offlineError()); });
    return;
  }
  call<protocol::Session>(
      protocol::kSignIn, {{"installId", installId()}}, protocol::readSession,
      [this](const protocol::Answer& a, protocol::Session& s) {
        const std::string& error = a.error;
        if (error.empty()) {
          session_ = s;
          const long long lifeMs = s.expiresInSeconds * 1000;
          session_.expiresAtMs = nowMs() + lifeMs - std::min(kExpiryMarginMs, lifeMs / 10);
          store_.setString(kSessionTokenKey, s.token);
          store_.setString(kSessionUserKey, s.userId);
          store_.setString(kSessionExpiryKey, std::to_string(session_.expiresAtMs));
        }
        finish(signInWaiters_, error.empty() ? error : "anonymous sign-in failed: " + error);
      });
}

void ServicesConnection::withSession(std::function<void()> then, Done failed) {
  // Signed in, `then` runs at once inside this call. Offline, a kept session does not help: the
  // sign-in below reports the error.
  if (signedIn() && !offline()) {
    then();
    return;
  }
  signInAnonymously([then = std::move(then), failed = std::move(failed)](const std::string& e) {
    if (e.empty()) {
      then();
    } else {
      failed(e);
    }
  });
}

void ServicesConnection::call(std::string_view endpoint, const nlohmann::json& body,
                              Answered answered) {
  send(endpoint, body, {}, std::move(answered));
}

void ServicesConnection::send(std::string_view endpoint, const nlohmann::json& body, Check check,
                              Answered answered) {
  const std::string name(endpoint);
  if (offline()) {
    later([name, answered = std::move(answered)] {
      protocol::Answer a;
      a.error = "services " + name + ": " + offlineError();
      answered(a);
    });
    return;
  }
  HttpRequest request{settings_.url + name, body.dump(), signedIn() ? session_.token : ""};
  // Filled on the worker, read on the main thread once the queue hands the answer over.
  auto answer = std::make_shared<protocol::Answer>();
  auto prepare = [answer, name, limits = http_.limits(),
                  check = std::move(check)](HttpResponse& r) {
    *answer = protocol::readAnswer(name, r, limits);
    std::string().swap(r.body);
    if (!check) return;
    if (answer->ok()) {
      std::string error = check(answer->body);
      if (!error.empty()) {
        answer->error = std::move(error);
        answer->invalid = true;
      }
    }
    answer->body = nlohmann::json();
  };
  http_.send(
      std::move(request),
      [this, alive = alive_, name, answer, answered = std::move(answered)](const HttpResponse&) {
        if (!*alive) return;
        protocol::Answer& a = *answer;
        if (a.unauthorized && name != protocol::kSignIn && !session_.token.empty()) {
          session_ = {};
          store_.deleteKey(kSessionTokenKey);
          store_.deleteKey(kSessionUserKey);
          store_.deleteKey(kSessionExpiryKey);
          a.error += " (the session was refused; the next request signs in again)";
        }
        answered(a);
      },
      std::move(prepare));
}

}  // namespace platform
