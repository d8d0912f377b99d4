/*
 * Loads a JSON file whole and offers checked access to its values, turning a wrong type, an
 * unknown key or a missing key into a ResourceError. Callers walk the tree from the root and pass
 * along the field path they have reached, extending it with `join` and `index`, so that an error
 * points at the exact spot.
 */
#include "engine/resources/json_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/resources/json_nesting.hpp"
#include "engine/resources/resource_error.hpp"

namespace engine {

// Parse errors and limit errors share no catchable type narrower than std::exception, so both are
// caught by name and rethrown with the file. The field stays empty because the whole file is at
// fault. An empty file opens fine and then fails as invalid JSON.
JsonFile::JsonFile(std::filesystem::path file) : file_(std::move(file)) {
  std::ifstream in(file_, std::ios::binary);
  if (!in) throw ResourceError(file_, "", "cannot be opened");
  std::stringstream text;
  text << in.rdbuf();
  try {
    root_ = parseJsonText(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    throw ResourceError(file_, "", std::string("not valid JSON (") + e.what() + ")");
  } catch (const JsonLimitError& e) {
    throw ResourceError(file_, "", e.what());
  }
}

void JsonFile::fail(const std::string& field, const std::string& message) const {
  throw ResourceError(file_, field, message);
}

// Refusing unknown keys means that a misspelt optional key is reported instead of silently leaving
// the default. It stops at the first such key.
void JsonFile::expectObject(const nlohmann::json& j, const std::string& field,
                            std::initializer_list<std::string_view> allowed) const {
  if (!j.is_object())
    fail(field.empty() ? std::string("(top level)") : field, "expected an object");
  for (const auto& [key, value] : j.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      fail(join(field, key), "unknown key");
  }
}

// The pointer leads into `obj` and is valid only while that value lives unchanged. A key that is
// present with the value null gives a pointer to a JSON null, not nullptr, so callers that allow
// null must test for it themselves.
const nlohmann::json* JsonFile::member(const nlohmann::json& obj, const std::string& field,
                                       std::string_view key, bool required) const {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) fail(join(field, key), "missing");
    return nullptr;
  }
  return &*it;
}

std::string JsonFile::string(const nlohmann::json& j, const std::string& field) const {
  if (!j.is_string()) fail(field, "expected a string");
  return j.get<std::string>();
}

// Whole numbers are accepted too, so 1 reads the same as 1.0.
float JsonFile::number(const nlohmann::json& j, const std::string& field) const {
  if (!j.is_number()) fail(field, "expected a number");
  const double v = j.get<double>();
  if (!std::isfinite(v)) fail(field, "expected a finite number");
  return static_cast<float>(v);
}

// The written form counts: 2 is accepted, but 2.0 is parsed as a floating-point value and refused.
int JsonFile::integer(const nlohmann::json& j, const std::string& field) const {
  if (!j.is_number_integer()) fail(field, "expected an integer");
  return j.get<int>();
}

bool JsonFile::boolean(const nlohmann::json& j, const std::string& field) const {
  if (!j.is_boolean()) fail(field, "expected true or false");
  return j.get<bool>();
}

std::string JsonFile::join(const std::string& field, std::string_view key) {
  return field.empty() ? std::string(key) : field + "." + std::string(key);
}

// Counts from zero: "clips" and 2 give "clips[2]", which `join` can extend to "clips[2].length".
std::string JsonFile::index(const std::string& field, size_t i) {
  return field + "[" + std::to_string(i) + "]";
}

}  // namespace engine
