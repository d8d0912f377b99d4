#pragma once

#include <string>

namespace engine {
class AudioClip;
}

/// One entry of the sound manager's table: the id callers name and the clip it stands for.
/// Written in scene files as {"soundId": "kick", "clip": "sounds/kick"}.
struct SoundData {
  std::string soundId;
  engine::AudioClip* clip = nullptr;
};
