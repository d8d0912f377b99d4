// The committed game data against what the game reads from it: clip sets against the model's
// animations, one kit per team, both flag sets in stored order, and the sound format.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = NUTMEG_ASSET_DIR;

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they read at fixed offsets.
std::vector<unsigned char> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A missing or malformed file makes parse throw, which GoogleTest reports as a failure of the
// running test.
nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// Reads four bytes, lowest first, as WAV stores its numbers: 22 56 00 00 in hex gives 0x5622,
// which is 22050. The top byte is widened before the shift because a byte of 0x80 or more would
// reach the sign bit of an int. The caller makes sure that at + 4 is within the data.
uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

uint16_t le16(const std::vector<unsigned char>& b, size_t at) {
  return uint16_t(b[at] | (b[at + 1] << 8));
}

// The same with the highest byte first, the order PNG uses.
uint32_t be32(const std::vector<unsigned char>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// The largest key time of a glTF animation: the length the engine plays it for.
float animationLength(const nlohmann::json& gltf, const nlohmann::json& animation) {
  // Each sampler's input is an index into the accessors, and that accessor's max holds its last
  // key time. Channels can end at different times, so the largest one counts; an animation without
  // samplers has length 0.
  float last = 0.0f;
  for (const auto& sampler : animation.at("samplers")) {
    last = std::max(
        last, gltf.at("accessors").at(sampler.at("input").get<int>()).at("max").at(0).get<float>());
  }
  return last;
}

struct ClipSetCase {
  const char* file;
  std::vector<std::string> required;
};

// GoogleTest finds this by argument-dependent lookup and shows the file name in its messages;
// without it the parameter would be printed as raw bytes.
void PrintTo(const ClipSetCase& c, std::ostream* os) { *os << c.file; }

// A case named after its file: "music/GameMusic.wav" is music_GameMusic.
template <class Case>
std::string fileCaseName(const testing::TestParamInfo<Case>& info) {
  // Test names may hold only letters, digits and underscores. For field_player.clips.json the
  // first step drops .json, the next drops the six characters of .clips, and field_player is left.
  std::string name = fs::path(info.param.file).replace_extension().string();
  if (name.ends_with(".clips")) name.resize(name.size() - 6);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class ClipSetTest : public testing::TestWithParam<ClipSetCase> {};

TEST_P(ClipSetTest, EveryClipHasItsAnimationWithTheSameLengthAndTheRightLooping) {
  const fs::path file = kAssets / "animations" / GetParam().file;
  const nlohmann::json set = readJson(file);
  // The clip set names its model relative to the asset folder and without the extension.
  const nlohmann::json model = readJson(kAssets / (set.at("model").get<std::string>() + ".gltf"));
  // Clips a state waits on must end; only standing, running and the unused fight loop.
  const std::set<std::string> looping = {"rest", "running", "running_ball", "fight",
                                         "goalkeeper_rest"};
  std::set<std::string> names;
  for (const auto& clip : set.at("clips")) {
    const std::string name = clip.at("name");
    SCOPED_TRACE(file.string() + ": " + name);
    EXPECT_TRUE(names.insert(name).second) << "listed twice";
    // Checked both ways: a clip in the looping set must loop, and one outside it, such as pass,
    // must not.
    EXPECT_EQ(clip.at("loop").get<bool>(), looping.count(name) == 1);
    const auto animation =
        std::find_if(model.at("animations").begin(), model.at("animations").end(),
                     [&](const nlohmann::json& a) { return a.at("name") == name; });
    // This has to be an ASSERT, since the next line dereferences the iterator.
    ASSERT_NE(animation, model.at("animations").end()) << "the model has no animation of this name";
    EXPECT_NEAR(animationLength(model, *animation), clip.at("length").get<float>(), 1e-4f);
  }
  // The loop above only covers clips that are listed, so a clip dropped from the file is noticed
  // only here.
  for (const auto& name : GetParam().required)
    EXPECT_EQ(names.count(name), 1u) << file << " lacks " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Sets, ClipSetTest,
    testing::Values(ClipSetCase{"field_player.clips.json",
                                {"rest", "starting", "starting_ball", "running", "running_ball",
                                 "pass", "shoot", "turn", "tackle", "jump_backwards_bucle", "fight",
                                 "saque_banda", "saque_esquina", "backwards"}},
                    ClipSetCase{"goalkeeper.clips.json",
                                {"goalkeeper_rest", "running", "goalkeeper_get_ball_front",
                                 "goalkeeper_catch_ball", "goalkeeper_throw_out",
                                 "goalkeeper_clear_left_up", "goalkeeper_clear_right_up",
                                 "goalkeeper_clear_left_down", "goalkeeper_clear_right_down",
                                 "rest", "backwards", "saque_esquina"}}),
    fileCaseName<ClipSetCase>);

TEST(FootballerModel, HasTheBonesTheGameReferences) {
  const nlohmann::json model = readJson(kAssets / "models" / "footballer.gltf");
  std::set<std::string> joints;
  // Joints are node indices, so the bone names have to be looked up in the node list.
  for (int j : model.at("skins").at(0).at("joints"))
    joints.insert(model.at("nodes").at(j).at("name"));
  for (const char* bone :
       {"Hips", "Spine", "Head", "Hand_R", "Foot_L", "Foot_R", "UpperArm_L", "UpperLeg_R"}) {
    EXPECT_EQ(joints.count(bone), 1u) << bone;
  }
}

// In team order, so uniform_chile at index 3 is team 3. These are file names and must match the
// disk letter for letter; the flag files spell some countries differently.
const std::array<const char*, 16> kKits = {
    "uniform_argentina", "uniform_belgium",     "uniform_brazil",   "uniform_chile",
    "uniform_colambia",  "uniform_croatia",     "uniform_england",  "uniform_france",
    "uniform_germany",   "uniform_italy",       "uniform_poland",   "uniform_portagal",
    "uniform_spain",     "uniform_switzerland", "uniform_uraguway", "uniform_wales"};

// The first 24 bytes hold the signature, the header chunk's length and type, then width at 16 and
// height at 20. A failed ASSERT only leaves this helper, so the caller goes on with its next file.
void expectPng(const fs::path& file) {
  const auto bytes = readFile(file);
  ASSERT_GE(bytes.size(), 24u) << file;
  EXPECT_EQ(be32(bytes, 0), 0x89504E47u) << file;
  const uint32_t width = be32(bytes, 16);
  const uint32_t height = be32(bytes, 20);
  EXPECT_TRUE(width >= 16 && width <= 512 && height >= 16 && height <= 512)
      << file << " is " << width << "x" << height;
}

TEST(KitTextures, OnePerTeam) {
  // The goalkeepers wear their side's kit; there is no kit of their own.
  for (const char* kit : kKits) expectPng(kAssets / "Textures" / (std::string(kit) + ".png"));
}

TEST(FlagSets, SeventeenEntriesWhoseFileOrderIsTheTeamOrder) {
  // Entry n + 1 is team n's flag; the country part of each name follows the team list.
  const std::array<const char*, 17> countries = {
      "none",     "argentina", "belgium",     "brazil",  "chile", "colombia",
      "croatia",  "england",   "france",      "germany", "italy", "poland",
      "portugal", "spain",     "switzerland", "uruguay", "wales"};
  for (const char* set : {"flags", "flagsNew"}) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(kAssets / set))
      files.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order. The two-digit prefix makes sorting by name the same
    // as sorting by number, with 02 before 10.
    std::sort(files.begin(), files.end());
    // Also guards the lookups below: one file too many would index past the end of countries.
    ASSERT_EQ(files.size(), countries.size()) << set;
    for (size_t n = 0; n < files.size(); ++n) {
      char expected[64];
      // Index 4 must be 04_chile.png, the flag of team 3, because entry 0 is taken by none.
      std::snprintf(expected, sizeof expected, "%02zu_%s.png", n, countries[n]);
      EXPECT_EQ(files[n], expected) << set;
      expectPng(kAssets / set / files[n]);
    }
  }
}

struct SoundCase {
  const char* file;
  double minSeconds;
  double maxSeconds;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.file; }

class SoundFileTest : public testing::TestWithParam<SoundCase> {};

// Walks the file chunk by chunk, because other chunks may stand before or between the format and
// the samples.
TEST_P(SoundFileTest, IsMono22050Hz16BitOfTheRightLength) {
  const fs::path file = kAssets / GetParam().file;
  const auto b = readFile(file);
  // 44 bytes is the smallest usual PCM file: 12 for the RIFF header, 24 for the format chunk and 8
  // for the data chunk's header.
  ASSERT_GE(b.size(), 44u) << file;
  ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << file;
  ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << file;
  size_t at = 12;
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0, dataBytes = 0;
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + at, b.begin() + at + 4);
    const uint32_t size = le32(b, at + 4);
    if (id == "fmt ") {
      EXPECT_EQ(le16(b, at + 8), 1) << file << ": not PCM";
      channels = le16(b, at + 10);
      rate = le32(b, at + 12);
      bits = le16(b, at + 22);
    } else if (id == "data") {
      dataBytes = size;
    }
    // Chunks are padded to an even length and the padding is not part of size: a chunk of 5 bytes
    // moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  // These start at 0, so a file without a format chunk fails here.
  EXPECT_EQ(channels, 1) << file;
  EXPECT_EQ(rate, 22050u) << file;
  EXPECT_EQ(bits, 16) << file;
  // One channel of 16 bits takes two bytes per sample, so 44100 bytes are one second.
  const double seconds = dataBytes / 2.0 / 22050.0;
  EXPECT_GE(seconds, GetParam().minSeconds) << file;
  EXPECT_LE(seconds, GetParam().maxSeconds) << file;
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundFileTest,
                         testing::Values(SoundCase{"music/MenuMusic.wav", 8.0, 16.0},
                                         SoundCase{"music/GameMusic.wav", 8.0, 16.0},
                                         SoundCase{"sounds/crowd.wav", 4.0, 16.0},
                                         SoundCase{"sounds/kick.wav", 0.05, 1.0},
                                         SoundCase{"sounds/whistle.wav", 0.1, 1.0},
                                         SoundCase{"sounds/whistle_long.wav", 1.0, 3.0},
                                         SoundCase{"sounds/whistle_final.wav", 1.5, 4.0},
                                         SoundCase{"sounds/goal.wav", 1.0, 6.0},
                                         SoundCase{"sounds/click.wav", 0.01, 0.3}),
                         fileCaseName<SoundCase>);

}  // namespace
