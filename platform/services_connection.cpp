#include "platform/services_connection.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/main_thread_queue.hpp"
#include "engine/store/preference_store.hpp"
#include "platform/install_id.hpp"

namespace platform {

namespace {

HttpLimits limitsOf(const ServicesSettings& s) {
  return HttpLimits{s.timeoutSeconds, s.maxResponseBytes, s.maxRedirects};
}

void finish(std::vector<ServicesConnection::Done>& waiters, const std::string& error) {
  std::vector<ServicesConnection::Done> run;
  run.swap(waiters);
  for (auto& done : run) done(error);
}

}  // namespace

ServicesConnection::ServicesConnection(engine::MainThreadQueue& queue,
                                       engine::PreferenceStore& store, const engine::Random& random,
                                       ServicesSettings settings)
    : queue_(queue),
      store_(store),
      random_(random),
      settings_(std::move(settings)),
      http_(queue, limitsOf(settings_)) {
  // Read at once, so that a step asking whether a user is signed in sees a kept session even
  // while the core is still starting.
  const std::string token = store_.getString(kSessionTokenKey);
  const std::string user = store_.getString(kSessionUserKey);
  if (protocol::isToken(token) && !user.empty()) session_ = {token, user};
}

std::string ServicesConnection::offlineError() {
  return "services: offline (services.url is empty)";
}

const std::string& ServicesConnection::installId() {
  if (installId_.empty()) {
    installId_ = platform::installId(store_, random_);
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
  call<protocol::Session>(protocol::kSignIn, {{"installId", installId()}}, protocol::readSession,
                          [this](const protocol::Answer& a, protocol::Session& s) {
                            const std::string& error = a.error;
                            if (error.empty()) {
                              session_ = s;
                              store_.setString(kSessionTokenKey, s.token);
                              store_.setString(kSessionUserKey, s.userId);
                            }
                            finish(signInWaiters_,
                                   error.empty() ? error : "anonymous sign-in failed: " + error);
                          });
}

void ServicesConnection::withSession(std::function<void()> then, Done failed) {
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
  HttpRequest request{settings_.url + name, body.dump(), session_.token};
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
        if (a.unauthorized && name != protocol::kSignIn && signedIn()) {
          session_ = {};
          store_.deleteKey(kSessionTokenKey);
          store_.deleteKey(kSessionUserKey);
          a.error += " (the kept session was refused; the next launch signs in again)";
        }
        answered(a);
      },
      std::move(prepare));
}

}  // namespace platform
