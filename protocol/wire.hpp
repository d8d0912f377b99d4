#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// The services' wire protocol as both sides compile it (docs/services-protocol.md): the game's
/// platform layer sends and checks through these, and the back end in services/ serves and
/// checks through the same ones, so the two cannot disagree about a path, an id's shape or a
/// limit. Nothing here knows the game or the back end.
namespace protocol {

inline constexpr std::string_view kSignIn = "/v1/auth/anonymous";
inline constexpr std::string_view kSwitches = "/v1/remote-config/switches";
inline constexpr std::string_view kSettings = "/v1/remote-settings/fetch";
inline constexpr std::string_view kEvents = "/v1/analytics/events";
inline constexpr std::string_view kMessagingRegister = "/v1/messaging/register";
inline constexpr std::string_view kMessages = "/v1/messaging/messages";
inline constexpr std::string_view kMessagesAck = "/v1/messaging/ack";
inline constexpr std::string_view kCrashReports = "/v1/crash-reports";

/// characters of a bearer or messaging token
inline constexpr size_t kMaxToken = 4096;
/// characters of a name: a user id, a message's id or sender, a key
inline constexpr size_t kMaxName = 256;
/// events in one analytics batch
inline constexpr size_t kMaxEventsPerBatch = 1000;
/// bytes of one crash report's text
inline constexpr size_t kMaxReportBytes = 64 * 1024;
/// ids in one acknowledgement of messages
inline constexpr size_t kMaxAckIds = 1000;
/// levels of arrays and objects a request or an answer may nest (the game's own limit for every
/// JSON text it reads)
inline constexpr size_t kMaxNesting = 256;
/// seconds a session may be given for, and the least
inline constexpr long long kMinSessionSeconds = 60;
inline constexpr long long kMaxSessionSeconds = 30LL * 86400;
/// seconds a throttled client waits at most, whatever the server asks
inline constexpr double kMaxRetryAfterSeconds = 7.0 * 86400;
/// seconds a throttled client waits when the server names no time
inline constexpr double kDefaultRetryAfterSeconds = 60.0;

/// A version-4 UUID in lower-case hex (8-4-4-4-12) from the OS's entropy (getrandom). Never
/// from a seeded source: two installs never share one, and none can be worked out from a log.
std::string newUuid();
/// A UUID-shaped name made from `text` (two 64-bit FNV-1a hashes): the same text gives the
/// same id. For things written before they carried an id (a queued event or a crash report of an
/// older build), so that sending one again is still recognised as the same.
std::string stableUuid(std::string_view text);
/// True for 8-4-4-4-12 lower-case hex digits.
bool isUuid(std::string_view s);
/// Letters, digits and -._~+/=, 1 to kMaxToken characters: fits a header as it is.
bool isToken(std::string_view s);
/// 1 to `maxSize` characters, none of them a control character.
bool isPlainLine(std::string_view s, size_t maxSize = kMaxName);

/// True when the arrays and objects of the JSON text `text` nest at most `most` levels (brackets
/// inside strings do not count). Checked on the raw text before it is parsed, so that a deep
/// text is refused before any copy, walk or dump of it could exhaust the stack.
bool nestsWithin(std::string_view text, size_t most = kMaxNesting);

/// Seconds to wait from a `Retry-After` header: a number of seconds or an HTTP date
/// ("Wed, 21 Oct 2026 07:28:00 GMT", read against `now`). A date in the past is no wait; more
/// than kMaxRetryAfterSeconds is cut to it. Nothing when the text is neither.
std::optional<double> retryAfterSeconds(std::string_view header,
                                        std::chrono::system_clock::time_point now);
/// A wait the server named in seconds, cut to 0 .. kMaxRetryAfterSeconds; nothing when it is
/// not a finite number.
std::optional<double> clampRetryAfter(double seconds);

/// True when `host` (from a URL, without the port) is this machine: 127.0.0.1, [::1] or
/// localhost. Only these may be spoken to in plain http.
bool isLoopbackHost(std::string_view host);

/// The first absolute path in `text` ("/home/ana/nutmeg/build/nutmeg"), or empty. A crash
/// report the game sends holds none, and the back end refuses one that does.
std::string_view firstAbsolutePath(std::string_view text);
/// `text` with every absolute path cut to its last part ("/home/ana/x/nutmeg(+0x1f)" becomes
/// "nutmeg(+0x1f)"): what an older report still carries is cleaned before it is sent.
std::string withoutFolders(std::string_view text);

/// "nutmeg/0.1.0 (linux)", the User-Agent every request of the game carries.
std::string userAgent(std::string_view version);

}  // namespace protocol
