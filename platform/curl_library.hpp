#pragma once

#ifndef CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_TYPECHECK
#endif
#include <curl/curl.h>

#include <string>

namespace platform {

/// The HTTP library (libcurl), opened the first time a request is made instead of linked: a game
/// that never talks to a back end loads neither it nor the TLS stack and the dozens of libraries
/// behind it, which would cost every run start-up time and memory.
struct CurlLibrary {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;

  /// The library, opened and initialised once for the process; null when it cannot be, with
  /// the reason in `why`. Safe to call from any thread.
  static const CurlLibrary* open(std::string* why);
};

}  // namespace platform
