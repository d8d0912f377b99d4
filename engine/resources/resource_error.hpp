#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

/// A resource file that exists but cannot be used: names the file and the field at fault
/// (the field may be empty when the whole file is at fault).
class ResourceError : public std::runtime_error {
 public:
  ResourceError(const std::filesystem::path& file, std::string field, const std::string& message);
  const std::filesystem::path& file() const { return file_; }
  const std::string& field() const { return field_; }
  /// The message without the file and field prefix.
  const std::string& reason() const { return reason_; }

 private:
  std::filesystem::path file_;
  std::string field_;
  std::string reason_;
};

}  // namespace engine
