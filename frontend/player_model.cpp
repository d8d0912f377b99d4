/*
 * Builds a team entry; the icon is stored as a plain pointer.
 */
#include "frontend/player_model.hpp"

PlayerModel::PlayerModel(int id, std::string name, engine::Sprite* icon)
    : id(id), name(std::move(name)), icon(icon) {}
