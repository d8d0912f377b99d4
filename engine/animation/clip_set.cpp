/*
 * Builds clip sets from JSON files, with bone curves taken from keys written in the file or from
 * an animation of a glTF model. fromFile checks the fields and makes one AnimationClip per entry,
 * using readInlineTracks or readModelTracks for its tracks. Field paths are built up and passed
 * down through the helpers so that an error can name the exact place. registerClipSetLoader
 * connects fromFile to Resources, which also loads the model.
 */
#include "engine/animation/clip_set.hpp"

#include <spdlog/spdlog.h>

#include <map>
#include <stdexcept>

#include "engine/core/transform.hpp"
#include "engine/resources/gltf_document.hpp"
#include "engine/resources/json_file.hpp"
#include "engine/resources/resources.hpp"

namespace engine {

namespace {

constexpr const char* kClipSetExtension = "clips.json";

// Cubic splines are not offered here: inline keys carry one value each, while Curve::sample reads
// three per key for a cubic curve. The function ends after json.fail without a return, so fail
// must not return.
Interpolation readInterpolation(const JsonFile& json, const nlohmann::json& j,
                                const std::string& field) {
  const std::string s = json.string(j, field);
  if (s == "linear") return Interpolation::Linear;
  if (s == "step") return Interpolation::Step;
  json.fail(field, "expected \"linear\" or \"step\"");
}

template <int N>
glm::vec<N, float> readVector(const JsonFile& json, const nlohmann::json& j,
                              const std::string& field) {
  if (!j.is_array() || j.size() != N)
    json.fail(field, "expected an array of " + std::to_string(N) + " numbers");
  glm::vec<N, float> v;
  for (int i = 0; i < N; ++i)
    v[i] = json.number(j[static_cast<size_t>(i)], JsonFile::index(field, static_cast<size_t>(i)));
  return v;
}

// Keys are [time, value]; `convert` turns the JSON value into the curve's type.
template <class T, class F>
Curve<T> readKeys(const JsonFile& json, const nlohmann::json& j, const std::string& field,
                  Interpolation interp, F convert) {
  // An empty list is refused because a curve without keys counts as absent; leaving the field out
  // is the way to leave that part of the bone alone.
  if (!j.is_array() || j.empty())
    json.fail(field, "expected a non-empty array of [time, value] keys");
  Curve<T> curve;
  curve.interpolation = interp;
  for (size_t k = 0; k < j.size(); ++k) {
    const std::string keyField = JsonFile::index(field, k);
    if (!j[k].is_array() || j[k].size() != 2) json.fail(keyField, "expected [time, value]");
    const float t = json.number(j[k][0], keyField + "[0]");
    if (t < 0.0f) json.fail(keyField + "[0]", "key times start at 0");
    // Curve::sample uses a binary search on the times, which needs them in order. Equal times are
    // allowed and make a jump: with keys at 0, 1, 1 and 2, time 1 shows the third key's value.
    if (!curve.times.empty() && t < curve.times.back())
      json.fail(keyField + "[0]", "key times must not decrease");
    curve.times.push_back(t);
    curve.values.push_back(convert(j[k][1], keyField + "[1]"));
  }
  return curve;
}

std::vector<BoneTrack> readInlineTracks(const JsonFile& json, const nlohmann::json& j,
                                        const std::string& field) {
  if (!j.is_object()) json.fail(field, "expected an object of bone names");
  std::vector<BoneTrack> tracks;
  for (const auto& [bone, curves] : j.items()) {
    const std::string boneField = JsonFile::join(field, bone);
    if (bone.empty()) json.fail(boneField, "bone names must not be empty");
    json.expectObject(curves, boneField,
                      {"translation", "rotation", "eulerAngles", "scale", "interpolation"});
    Interpolation interp = Interpolation::Linear;
    // One setting covers all curves of the bone; linear applies when it is absent.
    if (const auto* i = json.member(curves, boneField, "interpolation", false)) {
      interp = readInterpolation(json, *i, JsonFile::join(boneField, "interpolation"));
    }
    auto vec3 = [&](const nlohmann::json& v, const std::string& f) {
      return readVector<3>(json, v, f);
    };
    BoneTrack track;
    track.bone = bone;
    if (const auto* t = json.member(curves, boneField, "translation", false)) {
      track.translation =
          readKeys<glm::vec3>(json, *t, JsonFile::join(boneField, "translation"), interp, vec3);
    }
    if (const auto* s = json.member(curves, boneField, "scale", false)) {
      track.scale = readKeys<glm::vec3>(json, *s, JsonFile::join(boneField, "scale"), interp, vec3);
    }
    const auto* rotation = json.member(curves, boneField, "rotation", false);
    const auto* euler = json.member(curves, boneField, "eulerAngles", false);
    if (rotation != nullptr && euler != nullptr) {
      json.fail(JsonFile::join(boneField, "eulerAngles"),
                "give either rotation or eulerAngles, not both");
    }
    if (rotation != nullptr) {
      track.rotation =
          readKeys<glm::quat>(json, *rotation, JsonFile::join(boneField, "rotation"), interp,
                              [&](const nlohmann::json& v, const std::string& f) {
                                // The file order is x, y, z, w, while the glm::quat constructor
                                // takes w first. Dividing by the length makes a unit quaternion:
                                // [0, 0, 0, 2] becomes the identity.
                                const glm::vec4 q = readVector<4>(json, v, f);
                                const float len = glm::length(q);
                                if (len < 1e-6f)
                                  json.fail(f, "a rotation quaternion must not be zero");
                                return glm::quat(q.w / len, q.x / len, q.y / len, q.z / len);
                              });
    }
    if (euler != nullptr) {
      track.rotation =
          readKeys<glm::quat>(json, *euler, JsonFile::join(boneField, "eulerAngles"), interp,
                              [&](const nlohmann::json& v, const std::string& f) {
                                return quatFromEuler(readVector<3>(json, v, f));
                              });
    }
    tracks.push_back(std::move(track));
  }
  return tracks;
}

// Collects the channels of one glTF animation into one track per bone. Each channel drives a
// single property of one node, so a bone that moves and turns arrives as two channels that meet in
// the same BoneTrack.
std::vector<BoneTrack> readModelTracks(const GltfDocument& doc, const tinygltf::Animation& anim,
                                       size_t animIndex) {
  const auto& model = doc.model();
  const std::string animField = "animations[" + std::to_string(animIndex) + "]";
  // Keyed by node name, so nodes that share a name end up in one track and AnimationClip does not
  // reject the result for duplicate bones. When two channels set the same property under one name,
  // the later one wins.
  std::map<std::string, BoneTrack> byBone;
  for (size_t c = 0; c < anim.channels.size(); ++c) {
    const auto& ch = anim.channels[c];
    const std::string field = animField + ".channels[" + std::to_string(c) + "]";
    const bool translation = ch.target_path == "translation";
    const bool rotation = ch.target_path == "rotation";
    const bool scale = ch.target_path == "scale";
    // Other paths, such as glTF morph target weights, do not move a bone and are passed over
    // before their node or sampler is checked.
    if (!translation && !rotation && !scale) continue;
    if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= model.nodes.size()) {
      doc.fail(field + ".target.node", "names a node that does not exist");
    }
    const std::string& bone = model.nodes[static_cast<size_t>(ch.target_node)].name;
    // Tracks find their bones by name, so a node without one cannot be animated.
    if (bone.empty()) continue;
    if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= anim.samplers.size()) {
      doc.fail(field + ".sampler", "names a sampler that does not exist");
    }
    const auto& sampler = anim.samplers[static_cast<size_t>(ch.sampler)];
    const std::string samplerField = animField + ".samplers[" + std::to_string(ch.sampler) + "]";
    // Stays linear when the sampler gives no interpolation, which is the glTF default.
    Interpolation interp = Interpolation::Linear;
    if (sampler.interpolation == "STEP") {
      interp = Interpolation::Step;
    } else if (sampler.interpolation == "CUBICSPLINE") {
      interp = Interpolation::CubicSpline;
    } else if (!sampler.interpolation.empty() && sampler.interpolation != "LINEAR") {
      doc.fail(samplerField + ".interpolation",
               "unknown interpolation '" + sampler.interpolation + "'");
    }
    std::vector<float> times = doc.readFloats(sampler.input, samplerField + ".input", 1);
    for (size_t k = 1; k < times.size(); ++k) {
      if (times[k] < times[k - 1]) doc.fail(samplerField + ".input", "key times must not decrease");
    }
    const int components = rotation ? 4 : 3;
    const std::vector<float> out =
        doc.readFloats(sampler.output, samplerField + ".output", components);
    const size_t perKey = interp == Interpolation::CubicSpline ? 3 : 1;
    // Keeps Curve::sample inside values. A cubic rotation with 5 keys needs 5 * 3 * 4 = 60 floats,
    // a linear translation with 5 keys needs 15. The check must come before times is moved into
    // the curve.
    if (out.size() != times.size() * perKey * static_cast<size_t>(components)) {
      doc.fail(samplerField + ".output",
               "holds " + std::to_string(out.size() / static_cast<size_t>(components)) +
                   " values for " + std::to_string(times.size()) + " keys");
    }
    BoneTrack& track = byBone[bone];
    track.bone = bone;
    if (rotation) {
      QuatCurve curve;
      curve.interpolation = interp;
      curve.times = std::move(times);
      // glTF stores x, y, z, w, so out[v + 3] goes first into the constructor. v / 4 is the index
      // of the quaternion: for v = 16 it is 4, and in a cubic curve 4 % 3 == 1 marks the value of
      // the second key.
      for (size_t v = 0; v < out.size(); v += 4) {
        glm::quat q(out[v + 3], out[v], out[v + 1], out[v + 2]);
        // Tangents of a cubic curve are not rotations and keep their length.
        const bool isValue = perKey == 1 || (v / 4) % 3 == 1;
        if (isValue) {
          const float len = glm::length(q);
          q = len > 1e-12f ? q / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        }
        curve.values.push_back(q);
      }
      track.rotation = std::move(curve);
    } else {
      Vec3Curve curve;
      curve.interpolation = interp;
      curve.times = std::move(times);
      for (size_t v = 0; v < out.size(); v += 3)
        curve.values.emplace_back(out[v], out[v + 1], out[v + 2]);
      (translation ? track.translation : track.scale) = std::move(curve);
    }
  }
  std::vector<BoneTrack> tracks;
  for (auto& [bone, track] : byBone) tracks.push_back(std::move(track));
  return tracks;
}

}  // namespace

// Compares each clip with those before it. fromFile makes the same check while reading so that its
// error can name the field; this one also covers sets built in code.
ClipSet::ClipSet(std::string name, std::vector<AnimationClip> clips)
    : name_(std::move(name)), clips_(std::move(clips)) {
  for (size_t i = 0; i < clips_.size(); ++i) {
    for (size_t k = 0; k < i; ++k) {
      if (clips_[k].name() == clips_[i].name()) {
        throw std::invalid_argument("clip set '" + name_ + "': two clips are named '" +
                                    clips_[i].name() + "'");
      }
    }
  }
}

int ClipSet::indexOf(std::string_view clip) const {
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name() == clip) return static_cast<int>(i);
  }
  return -1;
}

const AnimationClip* ClipSet::find(std::string_view clip) const {
  const int i = indexOf(clip);
  return i < 0 ? nullptr : &clips_[static_cast<size_t>(i)];
}

std::unique_ptr<ClipSet> ClipSet::fromFile(const std::filesystem::path& file,
                                           Resources& resources) {
  const JsonFile json(file);
  const auto& root = json.root();
  json.expectObject(root, "", {"model", "clips"});

  // Stays null when the file names no model. It is needed only during reading: the curves are
  // copied out, so the finished set keeps no pointer to the model.
  const GltfDocument* model = nullptr;
  std::string modelPath;
  if (const auto* m = json.member(root, "", "model", false)) {
    modelPath = json.string(*m, "model");
    try {
      model = resources.load<GltfDocument>(modelPath);
    } catch (const ResourceError& e) {
      json.fail("model", e.what());
    }
    if (model == nullptr)
      json.fail("model", "no glTF model '" + modelPath + "' under the asset root");
  }

  const auto& list = *json.member(root, "", "clips", true);
  if (!list.is_array()) json.fail("clips", "expected an array");
  std::vector<AnimationClip> clips;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string field = JsonFile::index("clips", i);
    const auto& entry = list[i];
    json.expectObject(entry, field, {"name", "length", "loop", "source", "tracks"});
    const std::string name =
        json.string(*json.member(entry, field, "name", true), JsonFile::join(field, "name"));
    if (name.empty()) json.fail(JsonFile::join(field, "name"), "must not be empty");
    for (const auto& earlier : clips) {
      if (earlier.name() == name)
        json.fail(JsonFile::join(field, "name"), "'" + name + "' is listed twice");
    }
    // The length comes from the file and not from the last key. Later keys are kept, but
    // sampleTime of a clip of length 1 stays within 0..1.
    const float length =
        json.number(*json.member(entry, field, "length", true), JsonFile::join(field, "length"));
    if (!(length > 0.0f))
      json.fail(JsonFile::join(field, "length"), "expected a number greater than 0");
    const bool loop =
        json.boolean(*json.member(entry, field, "loop", true), JsonFile::join(field, "loop"));
    // Without a source the clip's own name is looked up in the model. Giving one lets two clips
    // use the same animation, for example one looping and one not.
    std::string source = name;
    if (const auto* s = json.member(entry, field, "source", false)) {
      source = json.string(*s, JsonFile::join(field, "source"));
    }

    std::vector<BoneTrack> tracks;
    // Inline tracks take precedence over the model, and an empty tracks object gives a clip that
    // moves nothing. With neither tracks nor model the clip still has its length and loop flag but
    // poses no bones.
    if (const auto* t = json.member(entry, field, "tracks", false)) {
      tracks = readInlineTracks(json, *t, JsonFile::join(field, "tracks"));
    } else if (model != nullptr) {
      const auto& anims = model->model().animations;
      size_t a = 0;
      while (a < anims.size() && anims[a].name != source) ++a;
      if (a == anims.size()) {
        json.fail(JsonFile::join(field, entry.contains("source") ? "source" : "name"),
                  "model '" + modelPath + "' has no animation named '" + source + "'");
      }
      tracks = readModelTracks(*model, anims[a], a);
    }
    clips.emplace_back(name, length, loop, std::move(tracks));
  }
  return std::make_unique<ClipSet>(Resources::stripExtension(file, {kClipSetExtension}),
                                   std::move(clips));
}

// The lambda holds a reference to resources, so it must not be called after that object is gone.
// fromFile needs it to load the model, which means one load can start another on the same
// Resources.
void registerClipSetLoader(Resources& resources) {
  resources.registerLoader<ClipSet>(
      [&resources](const std::filesystem::path& file) {
        return ClipSet::fromFile(file, resources);
      },
      {kClipSetExtension});
}

}  // namespace engine
