/*
 * Checks how the cache folder is chosen and how a file is written into it. The choice is made from
 * two strings passed in, so the cases don't depend on the real environment. The write tests work
 * in temporary folders and look at the returned path or its absence, the bytes under the final
 * name, and the places a misdirected write would reach, such as a parent folder or a link's
 * target.
 */
#include "platform/cache_directory.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/monetisation/monetisation_test_support.hpp"

namespace {

// A null xdg stands for an unset variable, a separate input from an empty one.
struct FolderCase {
  const char* xdg;
  const char* home;
  const char* expected;
};

TEST(CacheDirectoryTest, FollowsTheDesktopsCacheRule) {
  // An absolute xdg wins; unset, relative and empty ones fall back to .cache under home.
  const std::vector<FolderCase> cases = {
      {"/var/cache/me", "/home/me", "/var/cache/me/nutmeg"},
      {nullptr, "/home/me", "/home/me/.cache/nutmeg"},
      {"relative/cache", "/home/me", "/home/me/.cache/nutmeg"},
      {"", "/home/me", "/home/me/.cache/nutmeg"},
  };
  for (const FolderCase& c : cases) {
    EXPECT_EQ(platform::cacheDirectoryFrom(c.xdg, c.home), std::filesystem::path(c.expected))
        << (c.xdg != nullptr ? c.xdg : "(unset)");
  }
}

// A file that can't be opened reads as "", so a match with non-empty text also proves that it
// exists.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CacheDirectoryTest, WritesCreateTheFolderAndReplaceTheOlderFile) {
  montest::TempFolder root;
  const std::filesystem::path folder = root.path / "cache" / "nutmeg";
  const std::vector<unsigned char> first = {'o', 'l', 'd', ' ', 'p', 'n', 'g'};
  const std::vector<unsigned char> second = {'n', 'e', 'w'};
  ASSERT_EQ(platform::writeFileInto(folder, "screenshot.png", first), folder / "screenshot.png");
  ASSERT_EQ(platform::writeFileInto(folder, "screenshot.png", second), folder / "screenshot.png");
  EXPECT_EQ(read(folder / "screenshot.png"), "new");
  EXPECT_FALSE(std::filesystem::exists(folder / "screenshot.png.partial"));
}

TEST(CacheDirectoryTest, NamesWithAFolderPartAreRefused) {
  montest::TempFolder root;
  const std::vector<unsigned char> bytes = {'x'};
  montest::LogCapture log;
  // The last three names hold no separator, yet none of them names a file inside the folder.
  for (const char* name : {"../escape.png", "sub/shot.png", "/tmp/shot.png", "", "..", "."}) {
    EXPECT_FALSE(platform::writeFileInto(root.path / "c", name, bytes).has_value()) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(root.path / "escape.png"));
}

// A link left at the side name is replaced, not written through; a cache folder that is a link
// is not the game's own.
TEST(CacheDirectoryTest, LinksAtTheSideNameOrTheFolderAreNotFollowed) {
  montest::TempFolder root;
  const std::filesystem::path folder = root.path / "nutmeg";
  std::filesystem::create_directories(folder);
  std::ofstream(root.path / "victim") << "the player's own file";
  std::filesystem::create_symlink(root.path / "victim", folder / "screenshot.png.partial");
  const std::vector<unsigned char> bytes = {'p', 'n', 'g'};
  ASSERT_EQ(platform::writeFileInto(folder, "screenshot.png", bytes), folder / "screenshot.png");
  EXPECT_EQ(read(folder / "screenshot.png"), "png");
  EXPECT_EQ(read(root.path / "victim"), "the player's own file");

  // This link leads back to root, so a write through it would show up as root/screenshot.png.
  std::filesystem::create_directory_symlink(root.path, root.path / "linked");
  montest::LogCapture log;
  EXPECT_FALSE(platform::writeFileInto(root.path / "linked", "screenshot.png", bytes).has_value());
  EXPECT_FALSE(std::filesystem::exists(root.path / "screenshot.png"));
}

}  // namespace
