#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// How deep arrays and objects may nest in any JSON file the game reads. The game's own files
/// stay below 30; the limit keeps a hostile file from exhausting the stack of the code that
/// walks or copies the parsed value.
constexpr int kMaxJsonNesting = 256;

/// Thrown by parseJsonText for a document beyond what the game reads: nested deeper than
/// kMaxJsonNesting, or holding a number too large for any number type.
class JsonLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses JSON text (with comments when `comments`). Throws the library's parse_error for
/// malformed text, JsonLimitError for deep nesting or an overflowing number.
template <class Json = nlohmann::json>
Json parseJsonText(std::string_view text, bool comments = false) {
  const typename Json::parser_callback_t limit = [](int depth, typename Json::parse_event_t,
                                                    Json&) {
    if (depth > kMaxJsonNesting) {
      throw JsonLimitError("arrays and objects nest deeper than " +
                           std::to_string(kMaxJsonNesting) + " levels");
    }
    return true;
  };
  try {
    return Json::parse(text, limit, true, comments);
  } catch (const nlohmann::json::out_of_range& e) {
    // "number overflow parsing '1E999'", without the library's code prefix.
    const std::string what = e.what();
    const size_t bracket = what.find("] ");
    throw JsonLimitError(bracket == std::string::npos ? what : what.substr(bracket + 2));
  }
}

}  // namespace engine
