#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/scene/component_registry.hpp"

namespace scenetest {

/// The fixture scenes and prefabs beside the tests.
inline std::filesystem::path dataDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "scenes";
}

/// Callbacks of the test components, in the order they ran; tests clear it first.
inline std::vector<std::string>& log() {
  static std::vector<std::string> entries;
  return entries;
}

enum class Mode { Idle, Run };

/// A component with a field of every kind scene files can set; logs its callbacks by label.
class Probe : public engine::Component {
 public:
  std::string label;
  float speed = 0.0f;
  int count = 0;
  unsigned char small = 0;
  bool flag = false;
  glm::vec4 colour{1.0f};
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::GameObject* target = nullptr;
  engine::Transform* anchor = nullptr;
  Probe* peer = nullptr;
  std::vector<engine::GameObject*> targets;
  std::vector<int> numbers;
  Mode mode = Mode::Idle;
  engine::Action<> onClick;
  engine::Action<bool> onToggle;
  int pings = 0;

  void ping() { ++pings; }
  void add(int n) { count += n; }
  void setFlag(bool on) { flag = on; }
  void rename(std::string text) { label = std::move(text); }

 protected:
  void onCreate() override {
    // The peer's label shows whether references and their fields were set before callbacks.
    log().push_back("create " + label + (peer != nullptr ? " peer=" + peer->label : ""));
  }
  void onEnable() override { log().push_back("enable " + label); }
  void onDisable() override { log().push_back("disable " + label); }
  void onDestroy() override { log().push_back("destroy " + label); }
};

/// Keeps its object across scene loads and counts the frames it has seen.
class Survivor : public engine::Component {
 public:
  int frames = 0;

 protected:
  void onCreate() override { world().dontDestroyOnLoad(gameObject()); }
  void onUpdate() override { ++frames; }
};

/// Asks for another scene as soon as it is enabled.
class Forwarder : public engine::Component {
 public:
  std::string next;

 protected:
  void onEnable() override;
};

/// Throws from the callback named in `throwIn` ("onCreate", "onEnable", "onStart", "onUpdate").
class Faulty : public engine::Component {
 public:
  std::string throwIn;

 protected:
  void onCreate() override { fault("onCreate"); }
  void onEnable() override { fault("onEnable"); }
  void onStart() override { fault("onStart"); }
  void onUpdate() override { fault("onUpdate"); }

 private:
  void fault(const char* hook) const {
    if (throwIn == hook) throw std::runtime_error("faulty on purpose");
  }
};

/// Runs test code in its per-frame callback (added in code, not from scene files).
class Hook : public engine::Component {
 public:
  std::function<void(Hook&)> update;

 protected:
  void onUpdate() override {
    if (update) update(*this);
  }
};

void registerTestComponents(engine::ComponentRegistry& registry);

}  // namespace scenetest
