#pragma once

#include <string>

namespace engine {

/// Loads the shared library in `file` (a name the dynamic loader searches for, or a path) with
/// every symbol bound at once and kept to the caller; null, with "FILE cannot be loaded
/// (REASON)" in `why`, when it cannot be. The library stays loaded for the rest of the process.
void* openSharedLibrary(const std::string& file, std::string& why);

/// The address of function `name` of an opened library, or null.
void* sharedLibraryFunction(void* library, const char* name);

/// Binds function `name` of an opened library to `out`; false, with the name in `missing`, when
/// the library has no such function. Chain the calls with && to stop at the first one missing.
template <class F>
bool bindFunction(void* library, const char* name, F& out, std::string& missing) {
  out = reinterpret_cast<F>(sharedLibraryFunction(library, name));
  if (out == nullptr) missing = name;
  return out != nullptr;
}

}  // namespace engine
