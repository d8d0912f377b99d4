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

/// Thrown by parseJsonText for a document nested deeper than kMaxJsonNesting.
class JsonNestingError : public std::runtime_error {
 public:
  JsonNestingError()
      : std::runtime_error("arrays and objects nest deeper than " +
                           std::to_string(kMaxJsonNesting) + " levels") {}
};

/// Parses JSON text (with comments when `comments`), refusing nesting deeper than
/// kMaxJsonNesting. Throws the library's parse_error for malformed text, JsonNestingError for
/// deep nesting.
template <class Json = nlohmann::json>
Json parseJsonText(std::string_view text, bool comments = false) {
  const typename Json::parser_callback_t limit = [](int depth, typename Json::parse_event_t,
                                                    Json&) {
    if (depth > kMaxJsonNesting) throw JsonNestingError();
    return true;
  };
  return Json::parse(text, limit, true, comments);
}

}  // namespace engine
