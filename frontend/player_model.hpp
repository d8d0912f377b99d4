#pragma once

#include <string>

namespace engine {
class Sprite;
}

/// One team of the selection screens: its number (also its place in the list), its kit name
/// (the texture "Textures/" + name) and its flag.
class PlayerModel {
 public:
  PlayerModel(int id, std::string name, engine::Sprite* icon);

  int getId() const { return id; }
  const std::string& getName() const { return name; }
  engine::Sprite* getIcon() const { return icon; }
  void setId(int value) { id = value; }
  void setName(std::string value) { name = std::move(value); }
  void setIcon(engine::Sprite* value) { icon = value; }

 private:
  int id;
  std::string name;
  engine::Sprite* icon;
};
