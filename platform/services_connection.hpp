#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/http_client.hpp"
#include "platform/services_protocol.hpp"
#include "platform/services_settings.hpp"

namespace engine {
class MainThreadQueue;
class PreferenceStore;
}  // namespace engine

namespace platform {

/// Store keys of the services' session: the token and user id that anonymous sign-in returned.
/// Strings, reused on every later launch. The install id is the one the consent uses
/// (platform/install_id.hpp).
inline constexpr std::string_view kSessionTokenKey = "ServicesToken";
inline constexpr std::string_view kSessionUserKey = "ServicesUserId";
/// Until when the kept token is used, in milliseconds since 1970 (a string of digits): its
/// expiry less a tenth of its life, at most a minute.
inline constexpr std::string_view kSessionExpiryKey = "ServicesTokenExpiry";

/// The game's link to its services: the settings, the HTTP client, the services core's start
/// and the anonymous session. Every other service part sends through `call`.
///
/// Main thread only; every completion runs on the main thread in a later frame. A `Done` gets
/// the error line, empty on success; the caller decides how it is logged.
class ServicesConnection {
 public:
  using Done = std::function<void(const std::string& error)>;
  using Answered = std::function<void(const protocol::Answer&)>;
  enum class CoreState { Uninitialized, Initializing, Initialized };

  ServicesConnection(engine::MainThreadQueue& queue, engine::PreferenceStore& store,
                     ServicesSettings settings);
  ~ServicesConnection() { *alive_ = false; }
  ServicesConnection(const ServicesConnection&) = delete;
  ServicesConnection& operator=(const ServicesConnection&) = delete;

  const ServicesSettings& settings() const { return settings_; }
  bool offline() const { return settings_.offline(); }
  engine::MainThreadQueue& queue() { return queue_; }
  engine::PreferenceStore& store() { return store_; }
  HttpClient& http() { return http_; }
  /// This install's one id, the consent's too (platform/install_id.hpp).
  const std::string& installId();

  CoreState coreState() const { return core_; }
  /// Starts the services core (the install id); completes in the next frame.
  /// Callers that come while it starts wait for the same completion.
  void initialize(Done done);

  /// A session is held and may still be used (kSessionExpiryKey).
  bool signedIn() const;
  const protocol::Session& session() const { return session_; }
  /// Signs in anonymously and keeps the session in the store. Offline, fails at once (in the
  /// next frame) saying so. A sign-in under way is joined rather than repeated.
  void signInAnonymously(Done done);
  /// Signs in first when there is no session yet, then `then`; `failed` gets the error otherwise.
  void withSession(std::function<void()> then, Done failed);

  /// The result of a reader that only checks an answer and reads nothing out of it.
  struct Checked {};
  /// Reads an answer's fields into `out`; returns the error line, empty when the answer is used.
  template <class Result>
  using Reader = std::function<std::string(const nlohmann::json& body, Result& out)>;

  /// POSTs `body` (with the session's token when signed in) and hands the checked answer over.
  /// The answer is parsed and depth-limited on the HTTP worker, never in a frame. An answer of
  /// 401 drops the kept session, so that the next request signs in afresh.
  void call(std::string_view endpoint, const nlohmann::json& body, Answered answered);
  /// The same, with the answer's fields read by `read` on the worker too: `answered` gets the
  /// answer (its error the reader's when the reader refused it; its body already freed) and
  /// what the reader filled in. `read` must touch nothing the main thread uses.
  template <class Result>
  void call(std::string_view endpoint, const nlohmann::json& body, Reader<Result> read,
            std::function<void(const protocol::Answer&, Result&)> answered) {
    auto result = std::make_shared<Result>();
    send(
        endpoint, body,
        [read = std::move(read), result](const nlohmann::json& b) { return read(b, *result); },
        [answered = std::move(answered), result](const protocol::Answer& a) {
          answered(a, *result);
        });
  }

  /// Runs `work` at the start of the next frame.
  void later(std::function<void()> work);

  /// "services: offline (services.url is empty)"
  static std::string offlineError();

 private:
  using Check = std::function<std::string(const nlohmann::json& body)>;
  // `check`, when given, runs on the worker after the answer is parsed; the body is then freed
  // there too.
  void send(std::string_view endpoint, const nlohmann::json& body, Check check, Answered answered);

  engine::MainThreadQueue& queue_;
  engine::PreferenceStore& store_;
  ServicesSettings settings_;
  HttpClient http_;
  std::string installId_;
  CoreState core_ = CoreState::Uninitialized;
  std::vector<Done> initWaiters_;
  protocol::Session session_;
  std::vector<Done> signInWaiters_;
  // Completions posted to the queue check this, so that none runs after the connection is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
