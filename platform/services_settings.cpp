/*
 * Reads the back end's address and request limits from the "services" settings object, starting
 * from the struct's defaults and replacing just the values that are present. The URL is checked by
 * isServicesUrl and the numbers by one shared range check, with failures reported through the
 * JsonFile.
 */
#include "platform/services_settings.hpp"

#include <cctype>

#include "engine/resources/json_file.hpp"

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

ServicesSettings ServicesSettings::parse(const engine::JsonFile& file, const nlohmann::json& node) {
  file.expectObject(node, "services",
                    {"url", "timeoutSeconds", "maxResponseBytes", "maxRedirects", "eventBatchSize",
                     "messagePollSeconds"});
  ServicesSettings s;
  if (const nlohmann::json* j = file.member(node, "services", "url", false)) {
    // Trailing slashes go first because the endpoint paths begin with one. "/" alone shrinks to an
    // empty URL, which means offline and skips the check.
    s.url = file.string(*j, "services.url");
    while (!s.url.empty() && s.url.back() == '/') s.url.pop_back();
    if (!s.url.empty() && !isServicesUrl(s.url))
      file.fail("services.url", "'" + s.url + "' is not an http or https URL with a host");
  }
  auto number = [&](const char* key, double low, double high, double& out) {
    const nlohmann::json* j = file.member(node, "services", key, false);
    if (j == nullptr) return;
    const std::string field = engine::JsonFile::join("services", key);
    if (!j->is_number()) file.fail(field, "expected a number");
    const double v = j->get<double>();
    if (!(v >= low && v <= high))
      file.fail(field,
                "expected a number from " + std::to_string(low) + " to " + std::to_string(high));
    out = v;
  };
  // These fields are not doubles, so they pass through temporaries seeded with the defaults; a
  // missing key leaves its temporary alone.
  double bytes = static_cast<double>(s.maxResponseBytes);
  double redirects = s.maxRedirects;
  double batch = s.eventBatchSize;
  number("timeoutSeconds", 0.1, 120.0, s.timeoutSeconds);
  number("maxResponseBytes", 1024.0, 64.0 * 1024 * 1024, bytes);
  number("maxRedirects", 0.0, 20.0, redirects);
  number("eventBatchSize", 1.0, 1000.0, batch);
  number("messagePollSeconds", 10.0, 86400.0, s.messagePollSeconds);
  // The ranges were checked before these casts, so none can overflow. Fractions are cut off: 2.9
  // redirects become 2, and a batch stays at least 1.
  s.maxResponseBytes = static_cast<long>(bytes);
  s.maxRedirects = static_cast<int>(redirects);
  s.eventBatchSize = static_cast<int>(batch);
  return s;
}

}  // namespace platform
