#include "platform/curl_library.hpp"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

template <class F>
bool bind(void* handle, const char* name, F& out, std::string& missing) {
  out = reinterpret_cast<F>(::dlsym(handle, name));
  if (out == nullptr) missing = name;
  return out != nullptr;
}

}  // namespace

const CurlLibrary* CurlLibrary::open(std::string* why) {
  static std::once_flag once;
  static CurlLibrary library;
  static bool ready = false;
  static std::string failure;
  std::call_once(once, [] {
    void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = ::dlerror();
      failure = std::string("libcurl.so.4 cannot be loaded (") +
                (error != nullptr ? error : "no reason given") + ")";
      return;
    }
    decltype(&::curl_global_init) globalInit = nullptr;
    std::string missing;
    CurlLibrary& l = library;
    const bool all = bind(handle, "curl_global_init", globalInit, missing) &&
                     bind(handle, "curl_easy_init", l.easy_init, missing) &&
                     bind(handle, "curl_easy_cleanup", l.easy_cleanup, missing) &&
                     bind(handle, "curl_easy_setopt", l.easy_setopt, missing) &&
                     bind(handle, "curl_easy_perform", l.easy_perform, missing) &&
                     bind(handle, "curl_easy_getinfo", l.easy_getinfo, missing) &&
                     bind(handle, "curl_easy_strerror", l.easy_strerror, missing) &&
                     bind(handle, "curl_slist_append", l.slist_append, missing) &&
                     bind(handle, "curl_slist_free_all", l.slist_free_all, missing);
    if (!all) {
      failure = "libcurl.so.4 has no " + missing;
      return;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "libcurl.so.4 could not be initialised";
      return;
    }
    ready = true;
  });
  if (!ready && why != nullptr) *why = failure;
  return ready ? &library : nullptr;
}

}  // namespace platform
