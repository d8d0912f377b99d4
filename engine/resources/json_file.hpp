#pragma once

#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

/// A JSON data file being read, so that every complaint names the file and the field
/// ("clips[2].length"). Used by the readers of atlases, materials and clip sets.
class JsonFile {
 public:
  /// Parses the file; throws ResourceError when it cannot be read or is not JSON.
  explicit JsonFile(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }
  const nlohmann::json& root() const { return root_; }

  [[noreturn]] void fail(const std::string& field, const std::string& message) const;

  /// Checks that `j` is an object whose keys are all in `allowed`.
  void expectObject(const nlohmann::json& j, const std::string& field,
                    std::initializer_list<std::string_view> allowed) const;
  /// Null when the key is absent; fails when `required`.
  const nlohmann::json* member(const nlohmann::json& obj, const std::string& field,
                               std::string_view key, bool required) const;
  std::string string(const nlohmann::json& j, const std::string& field) const;
  float number(const nlohmann::json& j, const std::string& field) const;
  int integer(const nlohmann::json& j, const std::string& field) const;
  bool boolean(const nlohmann::json& j, const std::string& field) const;

  /// "a" + "b" → "a.b"; "" + "b" → "b".
  static std::string join(const std::string& field, std::string_view key);
  static std::string index(const std::string& field, size_t i);

 private:
  std::filesystem::path file_;
  nlohmann::json root_;
};

}  // namespace engine
