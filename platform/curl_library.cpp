/*
 * Loads libcurl at run time and fills one process-wide table of its functions. The first call to
 * open does the loading, binding and global initialisation under call_once while other threads
 * wait; later calls just read the outcome. A failure is kept as well: loading is not tried again,
 * and later callers get null with the same reason.
 */
#include "platform/curl_library.hpp"

#include <mutex>

#include "engine/core/shared_library.hpp"

namespace platform {

using engine::bindFunction;

const CurlLibrary* CurlLibrary::open(std::string* why) {
  static std::once_flag once;
  static CurlLibrary library;
  static bool ready = false;
  static std::string failure;
  std::call_once(once, [] {
    void* handle = engine::openSharedLibrary("libcurl.so.4", failure);
    if (handle == nullptr) return;
    decltype(&::curl_global_init) globalInit = nullptr;
    std::string missing;
    CurlLibrary& l = library;
    // The chain stops at the first function that cannot be bound.
    const bool all = bindFunction(handle, "curl_global_init", globalInit, missing) &&
                     bindFunction(handle, "curl_easy_init", l.easy_init, missing) &&
                     bindFunction(handle, "curl_easy_cleanup", l.easy_cleanup, missing) &&
                     bindFunction(handle, "curl_easy_setopt", l.easy_setopt, missing) &&
                     bindFunction(handle, "curl_easy_perform", l.easy_perform, missing) &&
                     bindFunction(handle, "curl_easy_getinfo", l.easy_getinfo, missing) &&
                     bindFunction(handle, "curl_easy_strerror", l.easy_strerror, missing) &&
                     bindFunction(handle, "curl_slist_append", l.slist_append, missing) &&
                     bindFunction(handle, "curl_slist_free_all", l.slist_free_all, missing);
    if (!all) {
      failure = "libcurl.so.4 has no " + missing;
      return;
    }
    // Must succeed before an easy handle is made, so ready is set only after it.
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
