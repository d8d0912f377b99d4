/*
 * Equips a world with sound, input, pointer routing and an overlay for a windowed run. The
 * constructor installs the systems and connects the SDL device to them. The world must outlive
 * this object, whose destructor still looks up the world's input system.
 */
#include "app/device_services.hpp"

#include <spdlog/spdlog.h>

#include "engine/audio/audio_system.hpp"
#include "engine/audio/sdl_mixer_audio_backend.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/input/sdl_input_device.hpp"
#include "engine/render/font.hpp"
#include "engine/render/overlay_layer.hpp"
#include "engine/resources/resource_error.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

std::unique_ptr<engine::Font> loadFont() {
  try {
    return engine::Font::fromFile(engine::Font::kDefaultFile);
  } catch (const engine::ResourceError& e) {
    spdlog::warn("Overlay: {}; labels are not drawn (install fonts-dejavu-core)", e.what());
    return nullptr;
  }
}

}  // namespace

DeviceServices::DeviceServices(engine::World& world)
    : world_(&world),
      input_(std::make_unique<engine::SdlInputDevice>()),
      overlay_(std::make_unique<engine::OverlayLayer>(world, loadFont())) {
  engine::AudioSystem::install(world, engine::SdlMixerAudioBackend::open());
  engine::Input& input = engine::Input::install(world);
  // Input gets a plain pointer while input_ keeps ownership, so the destructor has to clear it.
  input.setDevice(input_.get());
  engine::UiSystem::install(world);
  input_->onQuit = [this] { world_->requestQuit(); };
}

DeviceServices::~DeviceServices() {
  // Clears only its own device: another may have been set since, and that one must stay connected.
  if (auto* input = world_->system<engine::Input>(); input != nullptr && input->device() == input_.get()) {
    input->setDevice(nullptr);
  }
}

void DeviceServices::beforeFrame(glm::ivec2 drawableSize) {
  overlay_->setScreenSize(drawableSize);
  input_->fallbackDrawableSize = glm::vec2(drawableSize);
}

void DeviceServices::afterFrame() { overlay_->render(); }
