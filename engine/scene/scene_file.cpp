/*
 * Reads a whole file into memory and parses it, turning a missing file, a failed open, a parse
 * error and a limit error into a SceneError that names only the file.
 */
#include "engine/scene/scene_file.hpp"

#include <fstream>
#include <sstream>

#include "engine/resources/json_nesting.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

nlohmann::ordered_json readSceneFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  // With an error code, a failed query returns false instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) throw SceneError(name, "", "", "file not found");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(name, "", "", "file cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return parseJsonText<nlohmann::ordered_json>(text.str(), true);
  } catch (const nlohmann::json::parse_error& e) {
    // Drop the library's "[json.exception.parse_error.101] " prefix; the rest has line and column.
    std::string message = e.what();
    const size_t bracket = message.find("] ");
    // Cuts only behind the library's prefix, since "] " could also stand inside the message.
    if (message.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) {
      message = message.substr(bracket + 2);
    }
    throw SceneError(name, "", "", message);
  } catch (const JsonLimitError& e) {
    throw SceneError(name, "", "", e.what());
  }
}

}  // namespace engine
