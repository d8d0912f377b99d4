#pragma once

#include <string>

/// What the referee needs of a result menu at full time: the menu's own show step, which keeps
/// the time scale it found, stops the match and activates the menu object. The result menus
/// implement it next to engine::Component; the referee finds it among the menu object's
/// components and, when none is there, only activates the object.
class ResultMenuScreen {
 public:
  virtual ~ResultMenuScreen() = default;
  /// `name` is not used by any menu.
  virtual void showPauseMenu(const std::string& name) = 0;
};
