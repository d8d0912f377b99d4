#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_state.hpp"
#include "engine/animation/clip_set.hpp"
#include "engine/core/component.hpp"

namespace engine {

/// Plays the clips of a clip set by name on the bones below its object, one clip at a time
/// (no blending). AnimationSystem advances it every frame after the per-frame callbacks and
/// poses the bones: descendant objects whose names the clip's tracks carry.
///
/// Playing a clip that is not playing stops the others and starts it at time 0; playing the one
/// that plays changes nothing. A once clip stops at its end, its time then reads 0, and a clip
/// queued with playQueued starts in that same frame. A looping clip never ends by itself.
///
/// `clips` is written by the scene (or by code before the first use); `setClips` gives a clip set
/// built in code instead.
class Animation : public Component {
 public:
  /// path of the clip set under the asset root, without extension ("animations/footballer")
  std::string clips;

  /// Uses `set` instead of the `clips` path. Stops playback; earlier state pointers are invalid.
  void setClips(std::shared_ptr<const ClipSet> set);
  /// The clip set in use, loading `clips` on first use; null when there is none.
  const ClipSet* clipSet();

  /// False when the clip set has no clip of that name.
  bool play(const std::string& name);
  /// Starts `name` when the playing once clip ends (at once when nothing plays). Clips queued
  /// behind each other start in turn; play and stop clear the queue.
  void playQueued(const std::string& name);
  bool isPlaying(const std::string& name) const;
  bool isPlaying() const { return current_ >= 0; }
  void stop();
  void stop(const std::string& name);
  /// The playback state of a clip, null for an unknown name. Valid until the clip set changes.
  AnimationState* state(const std::string& name);

  /// Advances the playing clip by `dt` seconds times its speed and poses the bones.
  void advance(float dt);
  /// A bone that the game's rules read (a hand holding the ball). While the world is not
  /// presenting (headless), only such bones and the bones above them are posed: nothing but
  /// drawing looks at the others.
  void keepPosed(const Transform& bone);
  /// True once the component has had its first frame; AnimationSystem skips it before that,
  /// as objects created during a frame take part from the next one.
  bool started() const { return started_; }

  template <class Type>
  static void bind(Type& type) {
    type.field("clips", &Animation::clips);
  }

 protected:
  void onCreate() override;
  void onStart() override { started_ = true; }

 private:
  void ensureClips();
  void rebuildStates();
  int indexOf(const std::string& name, bool warn);
  void stopCurrent();
  void pose(const AnimationClip& clip, float sampleTime);
  /// The bones a clip moves, found once and again only after the hierarchy changed.
  struct BoundBone {
    Transform* node;
    const BoneTrack* track;
    /// the key each of its curves found last (translation, rotation, scale)
    size_t keys[3] = {0, 0, 0};
  };
  struct ClipBinding {
    bool bound = false;
    bool all = true;  // every bone the clip moves, or only the kept ones and those above
    size_t kept = 0;
    unsigned long structureRevision = 0;
    std::vector<BoundBone> bones;
  };
  std::vector<BoundBone>& bonesOf(const AnimationClip& clip);
  void bindTree(Transform& node, const AnimationClip& clip, std::vector<BoundBone>& out,
                size_t& remaining);

  std::shared_ptr<const ClipSet> set_;
  bool fromCode_ = false;
  std::string loadedPath_;
  std::vector<AnimationState> states_;
  int current_ = -1;
  std::deque<int> queue_;
  std::vector<char> posed_;
  std::vector<ClipBinding> bindings_;   // one per clip of the set
  std::vector<const Transform*> kept_;  // kept bones and the bones above them
  std::vector<std::string> warned_;
  bool started_ = false;
};

}  // namespace engine
