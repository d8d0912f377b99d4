/*
 * Makes and checks the small values that requests carry: ids, tokens, names, waits and text
 * without folders. No function keeps state between calls. A refused value comes back as false or
 * an empty optional, while newUuid throws when it gets no random bytes. Both id makers finish in
 * formatUuid, a parsed header finishes in clampRetryAfter, and the two path functions share
 * pathStart and pathEnd, so they agree on what a path is.
 */
#include "protocol/wire.hpp"

#include <sys/random.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <stdexcept>

namespace protocol {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// A path starts with '/' at the start of the text or after a character that cannot end a word
// of a path (a space, '(', '[', '=', a quote, ':'), and goes on while it holds no space.
bool pathStart(std::string_view text, size_t i) {
  if (text[i] != '/' || i + 1 >= text.size()) return false;
  const char next = text[i + 1];
  // Refusing a doubled slash leaves a URL alone: its "//" starts no path, and the slash after the
  // host follows a letter or digit, which is refused below.
  if (next == '/' || next == ' ' || next == '\n') return false;
  if (i == 0) return true;
  const char before = text[i - 1];
  return before == ' ' || before == '(' || before == '[' || before == '=' || before == '"' ||
         before == '\'' || before == ':' || before == '\n' || before == '\t';
}

size_t pathEnd(std::string_view text, size_t i) {
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\n' || c == '\t' || c == '(' || c == ')' || c == '[' || c == ']' ||
        c == '"' || c == '\'')
      break;
    ++i;
  }
  return i;
}

std::string formatUuid(const unsigned char (&bytes)[16]) {
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < 16; ++i) {
    // Dashes before these bytes land at characters 8, 13, 18 and 23, where isUuid expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0xf];
  }
  return out;
}

}  // namespace

std::string newUuid() {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    // getrandom may return fewer bytes than asked, so the loop continues from what it has got.
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) throw std::runtime_error("getrandom failed: no entropy for an id");
    got += static_cast<size_t>(n);
  }
  // Sets the version to 4 here and the variant bits to 10 in byte 8: 0xff becomes 0x4f and 0xbf.
  // The other 122 bits stay random.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  return formatUuid(bytes);
}

std::string stableUuid(std::string_view text) {
  // The second start is the first with its 32-bit halves swapped, so the two hashes always differ.
  // Changing a start or the byte order below would change the id of every text.
  std::uint64_t h[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
  for (char c : text) {
    for (std::uint64_t& v : h) v = (v ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  }
  unsigned char bytes[16];
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(h[i / 8] >> (8 * (i % 8)));
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  return formatUuid(bytes);
}

bool isUuid(std::string_view id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool isToken(std::string_view s) {
  if (s.empty() || s.size() > kMaxToken) return false;
  for (char c : s) {
    // The character functions need a non-negative value, and a plain char may be negative.
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-' && c != '.' && c != '_' && c != '~' && c != '+' && c != '/' &&
        c != '=')
      return false;
  }
  return true;
}

bool isPlainLine(std::string_view s, size_t maxSize) {
  if (s.empty() || s.size() > maxSize) return false;
  for (char c : s) {
    // Bytes from 0x80 up pass, so UTF-8 text is accepted, but the size limit counts bytes, not
    // letters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool nestsWithin(std::string_view text, size_t most) {
  size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // A backslash covers exactly one character, so an escaped quote does not end the string but
      // a quote after two backslashes does.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > most) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Only depth is measured, not whether brackets match; a stray closing one at depth 0 is
      // ignored, since the unsigned count would wrap.
      --depth;
    }
  }
  return true;
}

std::optional<double> clampRetryAfter(double seconds) {
  // Tested first because NaN fails both comparisons below and would be returned as a wait.
  if (!std::isfinite(seconds)) return std::nullopt;
  if (seconds < 0.0) return 0.0;
  return seconds > kMaxRetryAfterSeconds ? kMaxRetryAfterSeconds : seconds;
}

std::optional<double> retryAfterSeconds(std::string_view header,
                                        std::chrono::system_clock::time_point now) {
  while (!header.empty() && header.front() == ' ') header.remove_prefix(1);
  while (!header.empty() && (header.back() == ' ' || header.back() == '\r'))
    header.remove_suffix(1);
  if (header.empty()) return std::nullopt;
  if (std::isdigit(static_cast<unsigned char>(header.front()))) {
    double seconds = 0.0;
    for (char c : header) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      // Summed as a double so that a long run of digits cannot overflow an integer; one that
      // reaches infinity is refused by clampRetryAfter.
      seconds = seconds * 10.0 + (c - '0');
    }
    return clampRetryAfter(seconds);
  }
  // An HTTP date: "Wed, 21 Oct 2026 07:28:00 GMT" (the only form a server may send today).
  const std::string text(header);
  std::tm tm{};
  const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  // Text left over after GMT refuses the header.
  if (end == nullptr || *end != '\0') return std::nullopt;
  // timegm reads the fields as UTC, whatever the machine's time zone; mktime would shift the wait
  // by the local offset.
  const time_t at = ::timegm(&tm);
  const double seconds =
      static_cast<double>(at) - std::chrono::duration<double>(now.time_since_epoch()).count();
  return clampRetryAfter(seconds);
}

bool isLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view firstAbsolutePath(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (pathStart(text, i)) return text.substr(i, pathEnd(text, i) - i);
  }
  return {};
}

std::string withoutFolders(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (!pathStart(text, i)) {
      out += text[i++];
      continue;
    }
    const size_t end = pathEnd(text, i);
    const std::string_view path = text.substr(i, end - i);
    // A path ending in a slash has no last part and adds nothing. The character that ended the
    // path is copied by the next round.
    out += path.substr(path.rfind('/') + 1);
    i = end;
  }
  return out;
}

std::string userAgent(std::string_view version) {
  return "nutmeg/" + std::string(version) + " (linux)";
}

}  // namespace protocol
