/*
 * Wraps the dynamic loader and turns a failed load into a readable reason.
 */
#include "engine/core/shared_library.hpp"

#include <dlfcn.h>

namespace engine {

void* openSharedLibrary(const std::string& file, std::string& why) {
  // RTLD_NOW resolves undefined functions during the load, so a missing one fails here and not at
  // its first call.
  void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = ::dlerror();
    why = file + " cannot be loaded (" + (error != nullptr ? error : "no reason given") + ")";
  }
  return library;
}

void* sharedLibraryFunction(void* library, const char* name) { return ::dlsym(library, name); }

}  // namespace engine
