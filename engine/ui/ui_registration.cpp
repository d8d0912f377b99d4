/*
 * Makes the UI's enum value names and component types known to the registry, so that scene files
 * can name them.
 */
#include "engine/ui/ui_registration.hpp"

#include "engine/resources/resource_field.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/focus_navigation.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/on_screen_stick.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace engine {

void registerUiComponents(ComponentRegistry& registry) {
  registry.addEnum(kTextAlignNames);
  registry.addEnum(kImageTypeNames);
  registry.addEnum(kCanvasScaleModeNames);

  // Each string is the name scene files use; changing one breaks the scenes that contain it, while
  // the C++ class name is free to differ.
  registry.add<RectLayout>("RectLayout");
  registry.add<Canvas>("Canvas");
  registry.add<ArrowKeyButtons>("ArrowKeyButtons");
  registry.add<Text>("Text");
  registry.add<Image>("Image");
  registry.add<Button>("Button");
  registry.add<Toggle>("Toggle");
  registry.add<PointerEvents>("PointerEvents");
  registry.add<OnScreenStick>("OnScreenStick");
}

}  // namespace engine
