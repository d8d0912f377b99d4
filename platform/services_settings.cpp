#include "platform/services_settings.hpp"

#include <cctype>
#include <cmath>

#include "engine/resources/json_file.hpp"
#include "protocol/wire.hpp"

namespace platform {

bool isServicesUrl(const std::string& url) {
  std::string_view rest;
  if (url.starts_with("http://")) {
    rest = std::string_view(url).substr(7);
  } else if (url.starts_with("https://")) {
    rest = std::string_view(url).substr(8);
  } else {
    return false;
  }
  const size_t slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  if (host.empty() || host.front() == ':') return false;
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-' && c != '.' && c != ':' && c != '[' && c != ']') return false;
  }
  // Runs over the path as well, which the host loop did not see.
  for (char c : rest) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '?' || c == '#' || c == '@' || c == '\\') return false;
  }
  return true;
}

bool isSecureEnough(const std::string& url) {
  if (url.starts_with("https://")) return true;
  if (!url.starts_with("http://")) return false;
  std::string_view host = std::string_view(url).substr(7);
  host = host.substr(0, host.find('/'));
  // The port goes; a bracketed address keeps its brackets.
  if (const size_t colon = host.rfind(':');
      colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos)
    host = host.substr(0, colon);
  return ::protocol::isLoopbackHost(host);
}

ServicesSettings ServicesSettings::parse(const engine::JsonFile& file, const nlohmann::json& node) {
  file.expectObject(node, "services",
                    {"url", "timeoutSeconds", "maxResponseBytes", "maxRedirects", "eventBatchSize",
                     "messagePollSeconds"});
  ServicesSettings s;
  if (const nlohmann::json* j = file.member(node, "services", "url", false)) {
    s.url = file.string(*j, "services.url");
    while (!s.url.empty() && s.url.back() == '/') s.url.pop_back();
    if (!s.url.empty() && !isServicesUrl(s.url))
      file.fail("services.url", "'" + s.url + "' is not an http or https URL with a host");
    if (!s.url.empty() && !isSecureEnough(s.url))
      file.fail("services.url", "'" + s.url +
                                    "': plain http is only for this machine (127.0.0.1, [::1], "
                                    "localhost); use https");
  }
  auto number = [&](const char* key, double low, double high, double& out, bool whole = false) {
    const nlohmann::json* j = file.member(node, "services", key, false);
    if (j == nullptr) return;
    const std::string field = engine::JsonFile::join("services", key);
    if (!j->is_number()) file.fail(field, "expected a number");
    if (whole && !j->is_number_integer() && j->get<double>() != std::floor(j->get<double>()))
      file.fail(field, "expected a whole number");
    const double v = j->get<double>();
    if (!(v >= low && v <= high))
      file.fail(field,
                "expected a number from " + std::to_string(low) + " to " + std::to_string(high));
    out = v;
  };
  double bytes = static_cast<double>(s.maxResponseBytes);
  double redirects = s.maxRedirects;
  double batch = s.eventBatchSize;
  number("timeoutSeconds", 0.1, 120.0, s.timeoutSeconds);
  number("maxResponseBytes", 1024.0, 64.0 * 1024 * 1024, bytes, true);
  number("maxRedirects", 0.0, 20.0, redirects, true);
  number("eventBatchSize", 1.0, static_cast<double>(::protocol::kMaxEventsPerBatch), batch, true);
  number("messagePollSeconds", 10.0, 86400.0, s.messagePollSeconds);
  s.maxResponseBytes = static_cast<long>(bytes);
  s.maxRedirects = static_cast<int>(redirects);
  s.eventBatchSize = static_cast<int>(batch);
  return s;
}

}  // namespace platform
