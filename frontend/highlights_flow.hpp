#pragma once

#include <vector>

#include "engine/core/component.hpp"

namespace engine {
class GameObject;
}

/// The "Highlights" button of a result menu (win, lose and draw each carry one): plays the
/// match's goals and saves one after another (InstantReplay) with the menu's panel out of the
/// way, and brings the panel back when the last one ends or Escape is pressed. The menu object
/// itself stays active the whole time: the referee shows it again on every tick after full time,
/// and a menu that came back would ask for its advertisements again.
class HighlightsFlow : public engine::Component {
 public:
  /// The button's operation. Does nothing when the match kept no highlights.
  void playHighlights();
  bool playing() const { return playing_; }

  /// Scene-file fields and operations, by name (docs/layers.md).
  template <class Type>
  static void bind(Type& type) {
    type.method("playHighlights", &HighlightsFlow::playHighlights);
  }

 protected:
  void onUpdate() override;

 private:
  /// The menu's own background picture, off while the highlights play.
  void setPanelShown(bool shown);

  bool playing_ = false;
  /// the menu's parts that were on show when the highlights began
  std::vector<engine::GameObject*> hidden_;
  bool panelWasShown_ = false;
};
