/*
 * Builds the error text as file, field and message joined by ": ", leaving out an empty field, and
 * keeps the parts for callers.
 */
#include "engine/resources/resource_error.hpp"

namespace engine {

namespace {
std::string compose(const std::filesystem::path& file, const std::string& field,
                    const std::string& message) {
  std::string out = file.generic_string();
  if (!field.empty()) out += ": " + field;
  return out + ": " + message;
}
}  // namespace

// The base class is initialised first, so `compose` reads `field` before it is moved into
// `field_`.
ResourceError::ResourceError(const std::filesystem::path& file, std::string field,
                             const std::string& message)
    : std::runtime_error(compose(file, field, message)),
      file_(file),
      field_(std::move(field)),
      reason_(message) {}

}  // namespace engine
