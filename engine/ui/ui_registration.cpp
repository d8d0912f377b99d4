#include "engine/ui/ui_registration.hpp"

#include "engine/resources/resource_field.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/on_screen_stick.hpp"
#include "engine/ui/pause_control.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace engine {

void registerUiComponents(ComponentRegistry& registry) {
  registry.addEnum<TextAlign>({{"Left", 0}, {"Center", 1}, {"Right", 2}});
  registry.addEnum<ImageType>({{"Simple", 0}, {"Filled", 1}});
  registry.addEnum<CanvasScaleMode>({{"MatchWidthOrHeight", 0}, {"Expand", 1}});

  registry.add<RectLayout>("RectLayout")
      .field("anchorMin", &RectLayout::anchorMin)
      .field("anchorMax", &RectLayout::anchorMax)
      .field("pivot", &RectLayout::pivot)
      .field("anchoredPosition", &RectLayout::anchoredPosition)
      .field("sizeDelta", &RectLayout::sizeDelta);

  registry.add<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("scaleMode", &Canvas::scaleMode)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortOrder", &Canvas::sortOrder);

  registry.add<Text>("Text")
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("colour", &Text::colour)
      .field("alignment", &Text::alignment)
      .field("raycastTarget", &Text::raycastTarget);

  registry.add<Image>("Image")
      .field("colour", &Image::colour)
      .field("type", &Image::type)
      .field("raycastTarget", &Image::raycastTarget)
      .field("sprite", &Image::sprite)
      .property<float>("fillAmount", [](Image& i, float v) { i.setFillAmount(v); });

  registry.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .method("click", &Button::click);

  registry.add<Toggle>("Toggle")
      .field("interactable", &Toggle::interactable)
      .property<bool>("isOn", [](Toggle& t, bool on) { t.setIsOnWithoutNotify(on); })
      .field("background", &Toggle::background)
      .field("checkmark", &Toggle::checkmark)
      .field("onValueChanged", &Toggle::onValueChanged)
      .method("setIsOn", &Toggle::setIsOn)
      .method("click", &Toggle::click);

  registry.add<PointerEvents>("PointerEvents")
      .field("onPointerEnter", &PointerEvents::onPointerEnter)
      .field("onPointerExit", &PointerEvents::onPointerExit)
      .field("onPointerDown", &PointerEvents::onPointerDown)
      .field("onPointerUp", &PointerEvents::onPointerUp)
      .field("onPointerClick", &PointerEvents::onPointerClick);

  registry.add<OnScreenStick>("OnScreenStick")
      .field("movementRange", &OnScreenStick::movementRange)
      .field("deadZone", &OnScreenStick::deadZone)
      .field("knob", &OnScreenStick::knob);

  registry.add<PauseControl>("PauseControl")
      .field("backKeyToggles", &PauseControl::backKeyToggles)
      .field("pausedPanel", &PauseControl::pausedPanel)
      .method("togglePause", &PauseControl::togglePause)
      .method("pause", &PauseControl::pause)
      .method("resume", &PauseControl::resume);
}

}  // namespace engine
