#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The desktop's clipboard, where the game leaves what the player shares or a link it could not
/// open, for pasting by hand.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  /// Replaces the clipboard's text; false (logged) when there is no clipboard to write to.
  virtual bool setText(std::string_view text) = 0;
};

/// The clipboard of SDL's video side. Headless runs have none: nothing is written and the call
/// says so in the log.
class SdlClipboard : public Clipboard {
 public:
  bool setText(std::string_view text) override;
};

}  // namespace platform
