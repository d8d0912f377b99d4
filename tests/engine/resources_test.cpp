/*
 * Checks the engine's asset lookup against real files on disk. The fixture makes a temporary root
 * and installs one Resources for its World; tests write images, JSON or glTF models under that
 * root, load them by path and compare the results. The outcomes kept apart are an asset, whose
 * pointer stays the same on later loads, null or an empty list when a path names nothing of the
 * type, and a ResourceError carrying file and field when a file is found but cannot be accepted.
 * Since loaded assets are kept, files must be written before the load that needs them.
 */
#include "engine/resources/resources.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <fstream>
#include <functional>

#include "tests/engine/gltf_test_writer.hpp"
#include "tests/temp_folder.hpp"

using engine::Material;
using engine::Mesh;
using engine::ResourceError;
using engine::Resources;
using engine::Skeleton;
using engine::Sprite;
using engine::Texture;
using engine::World;

namespace {

/// A fresh asset root per test, removed afterwards.
class ResourcesTest : public ::testing::Test {
 protected:
  // Runs once the members exist, so world and root are ready to be handed over; every test body
  // can then rely on resources being set.
  void SetUp() override { resources = &Resources::install(world, root); }

  // Returns the full path so that a test can compare it with ResourceError::file().
  std::filesystem::path write(const std::string& relative, const std::string& text) {
    const auto file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a load. Binary mode keeps the bytes exactly as given.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  /// A w × h image whose pixel (x, y) is (x, y, seed, 255).
  void writePng(const std::string& relative, int w, int h, unsigned char seed = 0) {
    // Filled row by row from the top, four bytes a pixel. Coordinates are cut to a byte, so x and
    // y repeat past 255.
    std::vector<unsigned char> px;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        px.insert(px.end(),
                  {static_cast<unsigned char>(x), static_cast<unsigned char>(y), seed, 255});
    }
    const auto file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    // ASSERT needs a function returning void, and on failure it leaves only this helper: the
    // calling test goes on. The last argument is the row stride, w * 4 bytes with no padding.
    ASSERT_NE(stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4), 0);
  }

  // Keeps the order of the list, so comparing the result checks the order as well as the contents.
  // Takes a list of pointers to anything with a name(), which includes a type local to a test.
  std::vector<std::string> names(const auto& assets) {
    std::vector<std::string> out;
    for (const auto* a : assets) out.push_back(a->name());
    return out;
  }

  // Declared first, so that it goes last.
  test_support::TempFolder folder{"nutmeg_resources"};
  World world;
  // Initialised from folder, so it has to stay declared after it.
  const std::filesystem::path root = folder.path;
  // Borrowed from install, never deleted here; it belongs with world and must not be used after
  // it.
  Resources* resources = nullptr;
};

TEST_F(ResourcesTest, TextureLoadsByPathWithoutExtensionOnce) {
  writePng("Textures/uniform_chile.png", 3, 2, 7);
  Texture* t = resources->load<Texture>("Textures/uniform_chile");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name(), "uniform_chile");
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  ASSERT_EQ(t->pixels().size(), 3u * 2u * 4u);
  // Row 1 of width 3 plus column 2 is pixel 5, so its bytes start at 20 of 24. writePng gave it
  // (2, 1, 7, 255), which would read differently if rows were flipped or axes swapped.
  const size_t lastPixel = (1 * 3 + 2) * 4;  // x 2, y 1: rows run from the top
  EXPECT_EQ(t->pixels()[lastPixel + 0], 2);
  EXPECT_EQ(t->pixels()[lastPixel + 1], 1);
  EXPECT_EQ(t->pixels()[lastPixel + 2], 7);
  // Comparing pointers, not contents, proves that the image was not loaded a second time. A
  // leading slash and a written extension must lead to the same asset as the bare path.
  EXPECT_EQ(resources->load<Texture>("Textures/uniform_chile"), t);
  EXPECT_EQ(resources->load<Texture>("/Textures/uniform_chile"), t);
  EXPECT_EQ(resources->load<Texture>("Textures/uniform_chile.png"), t);
}

// A file is read in blocks: one spanning several of them arrives whole, to its last pixel.
TEST_F(ResourcesTest, AnImageFileLargerThanAReadBlockArrivesWhole) {
  const int side = 256;  // noise does not compress: about 256 KB of PNG
  std::vector<unsigned char> px(static_cast<size_t>(side) * side * 4);
  // A fixed seed gives the same noise on every run, and unsigned arithmetic may overflow without
  // harm.
  unsigned state = 12345;
  for (unsigned char& c : px) {
    state = state * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat after short cycles,
    // which would let the PNG compress.
    c = static_cast<unsigned char>(state >> 24);
  }
  const auto file = root / "Textures/noise.png";
  std::filesystem::create_directories(file.parent_path());
  ASSERT_NE(stbi_write_png(file.c_str(), side, side, 4, px.data(), side * 4), 0);
  // Guards the test itself: were the file to shrink below 196608 bytes, it might no longer span
  // several blocks and the comparison below would prove little.
  ASSERT_GT(std::filesystem::file_size(file), 3u * 64u * 1024u);
  Texture* t = resources->load<Texture>("Textures/noise");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->pixels(), px);
}

// A path that leads to no image is an ordinary answer, not an error: load gives null and loadAll
// an empty list. An exception from either would fail the test.
TEST_F(ResourcesTest, PathsThatNameNoImageGiveNull) {
  write("Textures/kit_only.material.json", "{}");
  write("Textures/readme.txt", "not an image");
  std::filesystem::create_directories(root / "Textures/folder");
  // This image really exists directly under the root, where "Textures/../outside" would lead. The
  // null expected for that path therefore comes from refusing the path, not from a missing file.
  writePng("outside.png", 1, 1);
  const char* cases[] = {
      "Textures/uniform_nowhere",  // absent
      "Textures/kit_only",         // a material, not an image
      "Textures/readme",           // a file of no image type
      "Textures/folder",           // a folder
      "Textures/../outside",       // leaves the asset root
      "",
  };
  for (const char* path : cases) {
    EXPECT_EQ(resources->load<Texture>(path), nullptr) << path;
    EXPECT_TRUE(resources->loadAll<Texture>(path).empty()) << path;
  }
}

// The counterpart of a missing file: once a file with an image extension is found, failing to read
// it throws instead of giving null.
TEST_F(ResourcesTest, BrokenImageFileIsAnErrorNamingTheFile) {
  const auto file = write("Textures/broken.png", "this is not a png");
  try {
    resources->load<Texture>("Textures/broken");
    // FAIL records the failure and returns from the test; it throws nothing, so the handler below
    // does not catch it.
    FAIL() << "expected a ResourceError";
  } catch (const ResourceError& e) {
    EXPECT_EQ(e.file(), file);
    EXPECT_NE(std::string(e.what()).find("broken.png"), std::string::npos);
  }
}

TEST_F(ResourcesTest, ImageWhoseContentIsOfAnotherKindThanItsExtensionIsRefused) {
  // A sound bitmap under a .png name would reach the bitmap decoder; any format could.
  const std::vector<unsigned char> px(2 * 2 * 3, 200);
  std::filesystem::create_directories(root / "Textures");
  // The writer function decides the format, not the file name, so valid BMP bytes end up under a
  // .png name.
  ASSERT_NE(stbi_write_bmp((root / "Textures/disguised.png").c_str(), 2, 2, 3, px.data()), 0);
  try {
    resources->load<Texture>("Textures/disguised");
    FAIL() << "expected a ResourceError";
  } catch (const ResourceError& e) {
    EXPECT_EQ(e.file(), root / "Textures/disguised.png");
    EXPECT_NE(std::string(e.what()).find("not of the kind its extension names"), std::string::npos)
        << e.what();
  }
  // The same bitmap under its own extension reads.
  std::filesystem::rename(root / "Textures/disguised.png", root / "Textures/plain.bmp");
  ASSERT_NE(resources->load<Texture>("Textures/plain"), nullptr);
}

// A world that draws nothing keeps the images' sizes (sprites are cut by them) but no pixels, and
// still refuses a file that is no image.
TEST_F(ResourcesTest, WithoutDecodingImagesKeepTheirSizeAndBrokenOnesStillFail) {
  // Has to come before the load: an image already held would be returned as it is, with its
  // pixels.
  resources->setDecodeImages(false);
  writePng("Textures/uniform_chile.png", 3, 2, 7);
  Texture* t = resources->load<Texture>("Textures/uniform_chile");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_TRUE(t->pixels().empty());
  const auto file = write("Textures/broken.png", "this is not a png");
  try {
    resources->load<Texture>("Textures/broken");
    FAIL() << "expected a ResourceError";
  } catch (const ResourceError& e) {
    EXPECT_EQ(e.file(), file);
  }

  // A second world can have its own Resources over the same root. Presenting is switched off
  // before install, and the new Resources then reports that it does not decode images.
  World headless;
  headless.setPresenting(false);
  EXPECT_FALSE(Resources::install(headless, root).decodesImages());
}

TEST_F(ResourcesTest, LoadAllOfAFolderIsSortedByFileName) {
  // Written out of order so that directory order cannot pass for sorted order.
  writePng("flags/10_wales.png", 2, 2);
  writePng("flags/01_argentina.png", 2, 2);
  // The only image of 4 × 1; the others are 2 × 2. The size check on the first sprite below thus
  // shows that it was cut from this file and not from a neighbour.
  writePng("flags/00_none.png", 4, 1);
  writePng("flags/02_belgium.png", 2, 2);
  writePng("flags/.hidden.png", 2, 2);
  write("flags/notes.txt", "skip me");

  // Neither the file starting with a dot nor the text file appears. Plain name order is enough
  // because the numbers are padded: 02 comes before 10.
  const std::vector<std::string> expected = {"00_none", "01_argentina", "02_belgium", "10_wales"};
  EXPECT_EQ(names(resources->loadAll<Texture>("flags")), expected);
  const auto sprites = resources->loadAll<Sprite>("flags");
  EXPECT_EQ(names(sprites), expected);
  ASSERT_FALSE(sprites.empty());
  // An image without an atlas yields one sprite that covers it entirely, and that sprite refers to
  // the same texture object that a direct load returns.
  EXPECT_EQ(sprites[0]->texture(), resources->load<Texture>("flags/00_none"));
  EXPECT_EQ(sprites[0]->rect().width, 4);
  EXPECT_EQ(sprites[0]->rect().height, 1);
  EXPECT_EQ(resources->loadAll<Texture>("flags"), resources->loadAll<Texture>("flags/"));
}

TEST_F(ResourcesTest, AtlasGivesItsSpritesInListedOrder) {
  writePng("flagsNew.png", 8, 4);
  // The names are deliberately not alphabetical: sorting would put alpha first, so only the listed
  // order can satisfy the comparison below.
  write("flagsNew.atlas.json", R"({"sprites": [
      {"name": "sheet", "x": 0, "y": 0, "w": 8, "h": 4},
      {"name": "zulu",  "x": 4, "y": 0, "w": 4, "h": 2},
      {"name": "alpha", "x": 0, "y": 2, "w": 4, "h": 2}]})");
  const auto sprites = resources->loadAll<Sprite>("flagsNew");
  EXPECT_EQ(names(sprites), (std::vector<std::string>{"sheet", "zulu", "alpha"}));
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_EQ(sprites[1]->rect().x, 4);
  EXPECT_EQ(sprites[2]->rect().y, 2);
  // Sprites of one atlas share one texture and differ only in their rectangles.
  EXPECT_EQ(sprites[1]->texture(), sprites[2]->texture());
  EXPECT_EQ(sprites[1]->texture(), resources->load<Texture>("flagsNew"));
  // A path without "#" gives the first listed sprite, and "#name" picks one by name. An unknown
  // name counts as not found, so it gives null and does not throw.
  EXPECT_EQ(resources->load<Sprite>("flagsNew"), sprites[0]);
  EXPECT_EQ(resources->load<Sprite>("flagsNew#alpha"), sprites[2]);
  EXPECT_EQ(resources->load<Sprite>("flagsNew#nobody"), nullptr);
}

// The field of the error has to match exactly, so a change to how positions in the JSON are
// spelled breaks these cases.
TEST_F(ResourcesTest, AtlasMistakesNameTheField) {
  writePng("sheet.png", 8, 4);
  struct Case {
    const char* json;
    const char* field;
  };
  // The image is 8 × 4. In the first case sprite b runs from x 6 to 6 + 4 = 10, past the right
  // edge, so the second entry is named. A missing width names the width itself, but a width of 0
  // names the whole sprite. A repeated name is reported at its second use, and an unknown key is
  // refused by name.
  const Case cases[] = {
      {R"({"sprites": [{"name": "a", "x": 0, "y": 0, "w": 4, "h": 4}, {"name": "b", "x": 6, "y": 0, "w": 4, "h": 4}]})",
       "sprites[1]"},
      {R"({"sprites": [{"name": "a", "x": 0, "y": 0, "h": 4}]})", "sprites[0].w"},
      {R"({"sprites": [{"name": "a", "x": 0, "y": 0, "w": 0, "h": 4}]})", "sprites[0]"},
      {R"({"sprites": [{"name": "a", "x": 0, "y": 0, "w": 1, "h": 1}, {"name": "a", "x": 1, "y": 0, "w": 1, "h": 1}]})",
       "sprites[1].name"},
      {R"({"sprites": [{"name": "a", "x": 0, "y": 0, "w": 1, "h": 1, "pivot": 3}]})",
       "sprites[0].pivot"},
      {R"({"image": "missing_picture", "sprites": []})", "image"},
      {R"({"sprites": {}})", "sprites"},
      {R"([1, 2])", "(top level)"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new path for each case, so that no case can be answered from what an earlier one left
    // behind.
    const std::string path = "bad" + std::to_string(n++);
    write(path + ".atlas.json", c.json);
    // All cases but the one that names its own image get a copy of the sheet beside the atlas.
    // Without it they would fail for lack of an image before their own mistake was tested.
    if (std::string(c.json).find("\"image\"") == std::string::npos) {
      std::filesystem::copy_file(root / "sheet.png", root / (path + ".png"));
    }
    try {
      resources->loadAll<Sprite>(path);
      // Unlike FAIL, this does not return, so the remaining cases still run.
      ADD_FAILURE() << "expected a ResourceError for " << c.json;
    } catch (const ResourceError& e) {
      EXPECT_EQ(e.field(), c.field) << e.what();
      EXPECT_EQ(e.file(), root / (path + ".atlas.json"));
    }
  }
}

TEST_F(ResourcesTest, MaterialIsSharedByPathAndInstancesAreOwnCopies) {
  writePng("Textures/uniform_spain.png", 2, 2);
  writePng("Textures/uniform_wales.png", 2, 2);
  write("Materials/local_kit.material.json",
        R"({"mainTexture": "Textures/uniform_spain", "colour": "#ff000080"})");
  Material* shared = resources->load<Material>("Materials/local_kit");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(resources->load<Material>("Materials/local_kit"), shared);
  EXPECT_EQ(shared->mainTexture, resources->load<Texture>("Textures/uniform_spain"));
  EXPECT_FLOAT_EQ(shared->colour.x, 1.0f);
  EXPECT_FLOAT_EQ(shared->colour.y, 0.0f);
  // The last two hex digits are the alpha: 80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(shared->colour.w, 128.0f / 255.0f, 1e-6f);
  EXPECT_FALSE(shared->isInstance());

  // An instance starts with the values of the shared material, and the changes below show that
  // neither sees later changes to the other.
  Material* keeper = shared->instantiate();
  ASSERT_NE(keeper, shared);
  EXPECT_TRUE(keeper->isInstance());
  EXPECT_EQ(keeper->mainTexture, shared->mainTexture);
  keeper->mainTexture = resources->load<Texture>("Textures/uniform_wales");
  EXPECT_EQ(shared->mainTexture, resources->load<Texture>("Textures/uniform_spain"));
  // This alters the object held under the path, not the file: a later load of the same path would
  // return it without its texture.
  shared->mainTexture = nullptr;
  EXPECT_NE(keeper->mainTexture, nullptr);
  // Instantiating an instance makes yet another copy; it does not hand back the same one.
  EXPECT_NE(keeper->instantiate(), keeper);
}

TEST_F(ResourcesTest, MaterialMistakesNameTheField) {
  // 300 arrays nested in each other. The string must outlive the case table, which keeps only a
  // pointer into it.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  struct Case {
    const char* json;
    const char* field;
  };
  // Elements are named by index from 0, so the "x" in [1, "x", 0] is colour[1]. A misspelt key is
  // an error under its own name, not ignored. An empty field means that no single field can be
  // blamed.
  const Case cases[] = {
      {R"({"mainTexture": "Textures/absent"})", "mainTexture"},
      {R"({"mainTexture": 4})", "mainTexture"},
      {R"({"colour": "#12"})", "colour"},
      {R"({"colour": [1, "x", 0]})", "colour[1]"},
      {R"({"color": [1, 1, 1]})", "color"},
      // Read as a whole file's fault: a number past every number type, and deep nesting.
      {R"({"colour": [1E999999999999999999, 1, 1]})", ""},
      {deep.c_str(), ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = "Materials/bad" + std::to_string(n++);
    write(path + ".material.json", c.json);
    try {
      resources->load<Material>(path);
      ADD_FAILURE() << "expected a ResourceError for " << c.json;
    } catch (const ResourceError& e) {
      EXPECT_EQ(e.field(), c.field) << e.what();
    }
  }
  // An explicit null is allowed and means no texture, while the number 4 above is an error. A
  // colour left out defaults to opaque white.
  write("Materials/plain.material.json", R"({"mainTexture": null})");
  Material* plain = resources->load<Material>("Materials/plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->mainTexture, nullptr);
  EXPECT_EQ(plain->colour, glm::vec4(1.0f));
}

TEST_F(ResourcesTest, AssetsAddedInCodeHideFilesAndKeepTheirOrder) {
  writePng("flags/00_file.png", 1, 1);
  // Builds a 1 × 1 image in memory, four zero bytes, with no file behind it.
  auto image = [](const char* name) {
    return std::make_unique<Texture>(name, 1, 1, std::vector<unsigned char>(4, 0));
  };
  // Ownership passes to resources through the unique_ptr; the pointer returned is only borrowed. A
  // second add under the same path appends and does not replace.
  Texture* first = resources->add<Texture>("flags", image("first"));
  resources->add<Texture>("flags", image("second"));
  EXPECT_EQ(names(resources->loadAll<Texture>("flags")),
            (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(resources->load<Texture>("flags"), first);
  EXPECT_EQ(resources->load<Texture>("flags#second")->name(), "second");
  // Only the path "flags" itself is taken over by the added images. A file inside that folder is
  // still found by its own path.
  EXPECT_NE(resources->load<Texture>("flags/00_file"), nullptr);

  Material* added =
      resources->add<Material>("Materials/generated", std::make_unique<Material>("generated"));
  EXPECT_TRUE(added->instantiate()->isInstance());
}

TEST_F(ResourcesTest, OtherModulesAddTypesThroughALoader) {
  // Stands for an asset type the engine knows nothing of. name() is what the names helper calls.
  struct Note {
    std::string title;
    std::string text;
    const std::string& name() const { return title; }
  };
  int reads = 0;
  // The loader holds a reference to reads, a local of this test, so it must not run once the body
  // has ended.
  resources->registerLoader<Note>(
      [&reads](const std::filesystem::path& file) {
        ++reads;
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The whole suffix has to go: a.note.txt becomes "a", where removing only the last
        // extension would leave "a.note".
        return std::make_unique<Note>(Note{Resources::stripExtension(file, {"note.txt"}), text});
      },
      {"note.txt"});
  write("notes/b.note.txt", "bee");
  write("notes/a.note.txt", "ay");
  write("notes/c.txt", "not a note");
  Note* a = resources->load<Note>("notes/a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text, "ay");
  EXPECT_EQ(names(resources->loadAll<Note>("notes")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(resources->load<Note>("notes/a"), a);
  // One read for a by load and one for b by loadAll, which takes a from what is already held. The
  // load just above adds none.
  EXPECT_EQ(reads, 2);
  // c.txt ends in .txt but not in note.txt, so the loader is not offered it.
  EXPECT_EQ(resources->load<Note>("notes/c"), nullptr);
}

// Installing again with the same root returns the existing system, so callers need not agree on
// who comes first. Another root for the same world is a contradiction and throws. A world without
// an install gives null.
TEST_F(ResourcesTest, InstallingTwiceKeepsOneSystemOverOneRoot) {
  EXPECT_EQ(&Resources::install(world, root), resources);
  EXPECT_EQ(Resources::of(world), resources);
  EXPECT_THROW(Resources::install(world, root / "elsewhere"), std::logic_error);
  World bare;
  EXPECT_EQ(Resources::of(bare), nullptr);
}

/// A quad of two triangles skinned to two joints (the second a child of the first through an
/// unskinned node), and a second mesh without normals.
void writeNetModel(const std::filesystem::path& file) {
  testing_gltf::GltfWriter w;
  // A unit square in the plane z = 0, its corners listed counter-clockwise. The indices below cut
  // it into triangles 0 1 2 and 0 2 3.
  const int pos = w.floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, "VEC3");
  const int nrm = w.floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
  const int uv = w.floats({0, 0, 1, 0, 1, 1, 0, 1}, "VEC2");
  const int idx = w.ushorts({0, 1, 2, 0, 2, 3}, "SCALAR");
  // Four joint numbers a vertex. They count positions in the skin's joint list, not nodes: joint 1
  // is node 2.
  const int joints = w.ubytes({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, "VEC4");
  // Each vertex's weights add up to 255, which is 1 once normalised. The last vertex is split 128
  // to 127 between joints 0 and 1; the others follow one joint fully.
  const int weights =
      w.ubytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 128, 127, 0, 0}, "VEC4", true);
  // Sixteen values a matrix, column by column, so the translation stands in the last four. The
  // first matrix is the identity and the second moves by -2 along y.
  const int ibm = w.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1},
                           "MAT4");
  const int pos2 = w.floats({0, 0, 0, 2, 0, 0, 0, 0, 2}, "VEC3");
  // The first mesh has every attribute the tests read. The second has positions alone, so its
  // indices and normals must be made while loading.
  w.doc["meshes"] = {
      {{"name", "net"},
       {"primitives",
        {{{"attributes",
           {{"POSITION", pos},
            {"NORMAL", nrm},
            {"TEXCOORD_0", uv},
            {"JOINTS_0", joints},
            {"WEIGHTS_0", weights}}},
          {"indices", idx}}}}},
      {{"name", "post"}, {"primitives", {{{"attributes", {{"POSITION", pos2}}}}}}},
  };
  // Children, joints and scene roots refer to nodes by their place in this list, so inserting a
  // node means renumbering them all.
  w.doc["nodes"] = {
      {{"name", "Root"}, {"children", {1}}},
      {{"name", "Between"}, {"children", {2}}},
      {{"name", "Tip"}},
      {{"name", "NetMesh"}, {"mesh", 0}, {"skin", 0}},
      {{"name", "PostMesh"}, {"mesh", 1}},
  };
  w.doc["skins"] = {{{"name", "netSkin"}, {"joints", {0, 2}}, {"inverseBindMatrices", ibm}}};
  w.doc["scenes"] = {{{"nodes", {0, 3, 4}}}};
  w.save(file);
}

TEST_F(ResourcesTest, MeshAndSkeletonComeFromAGltfModel) {
  writeNetModel(root / "models/net.gltf");
  Mesh* net = resources->load<Mesh>("models/net");
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->name(), "net");
  ASSERT_EQ(net->vertexCount(), 4u);
  EXPECT_EQ(net->vertices()[2], glm::vec3(1, 1, 0));
  EXPECT_EQ(net->normals()[3], glm::vec3(0, 0, 1));
  EXPECT_EQ(net->uvs()[1], glm::vec2(1, 0));
  EXPECT_EQ(net->indices(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  ASSERT_EQ(net->joints().size(), 4u);
  EXPECT_EQ(net->joints()[3], glm::uvec4(0, 1, 0, 0));
  EXPECT_NEAR(net->weights()[3].x, 128.0f / 255.0f, 1e-6f);  // normalised bytes read as 0..1
  EXPECT_FLOAT_EQ(net->weights()[0].x, 1.0f);

  const Skeleton* skin = net->skeleton();
  ASSERT_NE(skin, nullptr);
  // Loading the model's path as a Skeleton gives the very object that the mesh points to, not a
  // second copy.
  EXPECT_EQ(skin, resources->load<Skeleton>("models/net"));
  EXPECT_EQ(skin->name(), "netSkin");
  EXPECT_EQ(skin->jointNames(), (std::vector<std::string>{"Root", "Tip"}));
  // Tip hangs under Between, which is no joint, so the search goes on up to Root, joint 0. Root
  // has no joint above it and gets -1.
  EXPECT_EQ(skin->parents(), (std::vector<int>{-1, 0}));  // through the node that is not a joint
  EXPECT_EQ(skin->jointIndex("Tip"), 1);
  EXPECT_EQ(skin->inverseBindMatrices()[1][3], glm::vec4(0, -2, 0, 1));  // column-major, as stored

  const auto meshes = resources->loadAll<Mesh>("models/net");
  EXPECT_EQ(names(meshes), (std::vector<std::string>{"net", "post"}));
  Mesh* post = resources->load<Mesh>("models/net#post");
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->skeleton(), nullptr);
  // A mesh stored without indices gets them counted up in vertex order, here one triangle.
  EXPECT_EQ(post->indices(), (std::vector<uint32_t>{0, 1, 2}));
  ASSERT_EQ(post->normals().size(), 3u);
  // Without stored normals they are made from the triangle: (2,0,0) × (0,0,2) points down.
  EXPECT_EQ(post->normals()[0], glm::vec3(0, -1, 0));
  EXPECT_TRUE(post->uvs().empty());
}

TEST_F(ResourcesTest, MeshClonesDeformIndependently) {
  writeNetModel(root / "models/net.gltf");
  Mesh* shared = resources->load<Mesh>("models/net");
  ASSERT_NE(shared, nullptr);
  Mesh* left = shared->clone();
  Mesh* right = shared->clone();
  ASSERT_NE(left, shared);
  ASSERT_NE(left, right);

  // The revision has to grow when vertices change, so that a holder of the mesh can tell by
  // comparing numbers.
  const unsigned before = left->revision();
  std::vector<glm::vec3> bulged = left->vertices();
  bulged[2] += glm::vec3(0, 0, 0.5f);
  left->setVertices(bulged);
  EXPECT_EQ(left->vertices()[2], glm::vec3(1, 1, 0.5f));
  EXPECT_GT(left->revision(), before);
  EXPECT_EQ(right->vertices()[2], glm::vec3(1, 1, 0));
  EXPECT_EQ(shared->vertices()[2], glm::vec3(1, 1, 0));
  EXPECT_EQ(left->normals(), shared->normals());  // replacing positions leaves the normals
  EXPECT_EQ(left->skeleton(), shared->skeleton());

  // One position for a mesh of four vertices is refused, since the other per-vertex data would no
  // longer match. The check after it shows that the earlier positions survive the failed call.
  EXPECT_THROW(left->setVertices({glm::vec3(0)}), std::invalid_argument);
  EXPECT_EQ(left->vertices()[2], glm::vec3(1, 1, 0.5f));
}

// One rule for every asset file: its links are resolved, and what lies outside the asset folder
// then is refused, naming the file; a link to another file inside the folder is followed.
TEST_F(ResourcesTest, FilesReachedThroughLinksMustLieInsideTheAssetFolder) {
  // A second temporary folder beside the root, so its files exist and are readable; only their
  // place can be the reason for refusing them.
  test_support::TempFolder outside{"nutmeg_outside"};
  {
    const std::vector<unsigned char> px(4 * 4, 255);
    ASSERT_NE(stbi_write_png((outside.path / "secret.png").c_str(), 2, 2, 4, px.data(), 8), 0);
  }
  std::ofstream(outside.path / "secret.material.json") << R"({"colour": "#ffffffff"})";
  writeNetModel(outside.path / "secret.gltf");
  writePng("Textures/inside.png", 2, 2);
  // Creating a link does not create its parent folder, so the folders come first.
  std::filesystem::create_directories(root / "Materials");
  std::filesystem::create_directories(root / "models");
  std::filesystem::create_directories(root / "Linked");
  std::filesystem::create_symlink(outside.path / "secret.png", root / "Textures/out.png");
  std::filesystem::create_symlink(outside.path / "secret.material.json",
                                  root / "Materials/out.material.json");
  std::filesystem::create_symlink(outside.path / "secret.gltf", root / "models/out.gltf");
  // Here the folder is the link and the file inside it is ordinary: checking only the last part of
  // the path would miss this.
  std::filesystem::create_symlink(outside.path, root / "Linked/folder");
  std::filesystem::create_symlink(root / "Textures/inside.png", root / "Textures/alias.png");

  // Runs a load that must throw and checks that the message names the file by its path under the
  // asset folder, where the link is, and gives the reason.
  const auto refused = [](const std::function<void()>& load, const std::string& file) {
    try {
      load();
      ADD_FAILURE() << file << " was read";
    } catch (const ResourceError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(file), std::string::npos) << what;
      EXPECT_NE(what.find("lies outside the asset folder once its links are resolved"),
                std::string::npos)
          << what;
    }
  };
  refused([&] { resources->load<Texture>("Textures/out"); }, "Textures/out.png");
  refused([&] { resources->load<Material>("Materials/out"); }, "Materials/out.material.json");
  refused([&] { resources->load<Mesh>("models/out"); }, "models/out.gltf");
  refused([&] { resources->load<Texture>("Linked/folder/secret"); }, "Linked/folder/secret.png");
  // One link leading outside makes the whole folder fail. It is not skipped, although other images
  // in the folder are good.
  refused([&] { resources->loadAll<Texture>("Textures"); }, "Textures/out.png");
  Texture* alias = resources->load<Texture>("Textures/alias");
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->width(), 2);
}

TEST_F(ResourcesTest, BrokenModelsNameFileAndField) {
  struct Case {
    const char* what;
    // Fills a fresh writer with one faulty model; what only labels the failure messages, and field
    // is the exact place the error must name.
    std::function<void(testing_gltf::GltfWriter&)> build;
    const char* field;
  };
  const Case cases[] = {
      {"accessor past its buffer",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         // Three positions take 36 bytes, while 30 would need 360.
         w.doc["accessors"][pos]["count"] = 30;
         w.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}};
       },
       "accessors[0]"},
      {"index past the vertices",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         // Three vertices allow the indices 0 to 2.
         const int idx = w.ushorts({0, 1, 7}, "SCALAR");
         w.doc["meshes"] = {
             {{"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", idx}}}}}};
       },
       "meshes[0].primitives[0].indices"},
      {"positions of the wrong shape",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0}, "VEC2");
         w.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}};
       },
       "meshes[0].primitives[0].POSITION"},
      // Sizes and offsets that wrap around when multiplied or added.
      {"count that wraps count × components",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         // Times 3 components this is 2^64 + 2, which wraps to 2 in 64 bits. A size check made
         // after the multiplication would let it pass.
         w.doc["accessors"][pos]["count"] = 6148914691236517206ULL;
         w.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}};
       },
       "accessors[0]"},
      {"count of 2^32",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         // Cut to 32 bits this becomes 0 and would look like an empty accessor.
         w.doc["accessors"][pos]["count"] = 4294967296ULL;
         w.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}};
       },
       "accessors[0]"},
      {"accessor offset that wraps",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         // This is 2^64 - 16. Adding the 36 bytes of data wraps to 20, which would seem to lie
         // within the buffer.
         w.doc["accessors"][pos]["byteOffset"] = 18446744073709551600ULL;
         w.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}};
       },
       "accessors[0]"},
      {"buffer view offset that wraps",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         // The same wrap one level lower, in the buffer view; the error still names the accessor
         // that reads through it.
         w.doc["bufferViews"][0]["byteOffset"] = 18446744073709551600ULL;
         w.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}};
       },
       "accessors[0]"},
      {"node hierarchy in a circle",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         w.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}};
         // The joint's ancestors run 1 → 2 → 1 → ...
         w.doc["nodes"] = {{{"name", "Joint"}, {"mesh", 0}, {"skin", 0}},
                           {{"name", "A"}, {"children", {0, 2}}},
                           {{"name", "B"}, {"children", {1}}}};
         w.doc["skins"] = {{{"joints", {0}}}};
       },
       "nodes[1].children"},
      {"accessor naming a buffer view that does not exist",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         w.doc["accessors"][pos]["bufferView"] = 7;
         w.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}};
       },
       "accessors[0]"},
      {"negative indices",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         // 0xCCCD is 52429; read as signed 16 bits, that is 52429 - 65536 = -13107.
         const int idx = w.ushorts({0, 1, 0xCCCD}, "SCALAR");
         w.doc["accessors"][idx]["componentType"] = 5122;  // signed: the last one reads -13107
         w.doc["meshes"] = {
             {{"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", idx}}}}}};
       },
       "meshes[0].primitives[0].indices"},
      {"indices that do not make whole triangles",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         // Four indices make one triangle with one left over.
         const int idx = w.ushorts({0, 1, 2, 0}, "SCALAR");
         w.doc["meshes"] = {
             {{"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", idx}}}}}};
       },
       "meshes[0].primitives[0].indices"},
      {"node with two parents",
       [](testing_gltf::GltfWriter& w) {
         const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
         w.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}};
         // Both A and B claim node 2. The first claim stands and the second, in node 1, is the one
         // reported.
         w.doc["nodes"] = {{{"name", "A"}, {"children", {2}}},
                           {{"name", "B"}, {"children", {2}}},
                           {{"name", "C"}}};
       },
       "nodes[1].children"},
  };
  int n = 0;
  for (const auto& c : cases) {
    testing_gltf::GltfWriter w;
    c.build(w);
    const std::string path = "models/bad" + std::to_string(n++);
    w.save(root / (path + ".gltf"));
    try {
      resources->load<Mesh>(path);
      ADD_FAILURE() << "expected a ResourceError: " << c.what;
    } catch (const ResourceError& e) {
      EXPECT_EQ(e.field(), c.field) << c.what << ": " << e.what();
      EXPECT_EQ(e.file(), root / (path + ".gltf")) << c.what;
    }
  }
  // A buffer is read from inside the asset folder only, however its uri reaches out of it.
  const std::filesystem::path assets = root / "assets";
  // Needs its own world, because a world refuses a second root.
  World other;
  Resources& confined = Resources::install(other, assets);
  // Both cases climb with "..", so the two dots alone are not what is refused; where the path ends
  // up decides.
  for (const bool inside : {true, false}) {
    testing_gltf::GltfWriter w;
    const int pos = w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    w.doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}};
    const std::string name = inside ? "inside" : "outside";
    // The uri is relative to the model in assets/models: one step up is assets, two steps up is
    // root. The buffer file is written in both cases, so a missing file cannot be what causes the
    // refusal.
    w.saveWithBufferFile(assets / "models" / (name + ".gltf"),
                         inside ? "../inside.bin" : "../../outside.bin",
                         inside ? assets / "inside.bin" : root / "outside.bin");
    if (inside) {
      EXPECT_NE(confined.load<Mesh>("models/inside"), nullptr);
    } else {
      EXPECT_THROW(confined.load<Mesh>("models/outside"), ResourceError);
    }
  }
  // Text that does not parse must also surface as a ResourceError, so callers have one type to
  // catch for a bad model.
  write("models/garbled.gltf", "{ not json");
  EXPECT_THROW(resources->load<Mesh>("models/garbled"), ResourceError);
}

}  // namespace
