/*
 * Ties the test components' members to the names that scene data uses for them, and defines the
 * one callback that calls the scene manager.
 */
#include "tests/engine/scene_test_support.hpp"

#include "engine/scene/scene_manager.hpp"

namespace scenetest {

// Reads `next` at enable time, so the field must be filled in before the object is enabled.
void Forwarder::onEnable() { engine::SceneManager::of(world())->loadScene(next); }

void registerTestComponents(engine::ComponentRegistry& registry) {
  // "title" has no member of its own: setting it to "x" leaves `label` as "title:x", so it
  // overwrites a label set earlier.
  registry.add<Probe>("Probe")
      .field("label", &Probe::label)
      .field("speed", &Probe::speed)
      .field("count", &Probe::count)
      .field("small", &Probe::small)
      .field("flag", &Probe::flag)
      .field("colour", &Probe::colour)
      .field("turn", &Probe::turn)
      .field("target", &Probe::target)
      .field("anchor", &Probe::anchor)
      .field("peer", &Probe::peer)
      .field("targets", &Probe::targets)
      .field("numbers", &Probe::numbers)
      .field("mode", &Probe::mode)
      .field("onClick", &Probe::onClick)
      .field("onToggle", &Probe::onToggle)
      .property<std::string>("title", [](Probe& p, std::string t) { p.label = "title:" + t; })
      .method("ping", &Probe::ping)
      .method("add", &Probe::add)
      .method("setFlag", &Probe::setFlag)
      .method("rename", &Probe::rename);
  // These numbers repeat the enumerator values of Mode and must change with them.
  registry.addEnum<Mode>({{"Idle", 0}, {"Run", 1}});
  registry.add<Survivor>("Survivor");
  registry.add<Forwarder>("Forwarder").field("next", &Forwarder::next);
  registry.add<Faulty>("Faulty").field("throwIn", &Faulty::throwIn);
}

}  // namespace scenetest
