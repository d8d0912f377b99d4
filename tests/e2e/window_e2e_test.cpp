#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProcessResult {
  int exitCode = -1;
  std::string output;
};

// Runs a shell command line, collecting what it prints on both streams.
ProcessResult runCommand(const std::string& command) {
  ProcessResult r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(WindowlessRun, SaysThereIsNoDisplayAndHowToPlayInstead) {
  const fs::path prefs =
      fs::temp_directory_path() / ("nutmeg_nodisplay_" + std::to_string(::getpid()) + ".db");
  const ProcessResult r =
      runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                 std::string(NUTMEG_BINARY) + "' --prefs '" + prefs.string() + "'");
  fs::remove(prefs);
  EXPECT_NE(r.exitCode, 0);
  std::istringstream lines(r.output);
  std::string line;
  int count = 0;
  std::string said;
  while (std::getline(lines, line)) {
    if (line.find("nutmeg:") == 0) {
      ++count;
      said = line;
    }
  }
  EXPECT_EQ(count, 1) << r.output;
  EXPECT_NE(said.find("display"), std::string::npos) << said;
  EXPECT_NE(said.find("--headless"), std::string::npos) << said;
  EXPECT_NE(said.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << said;
}

}  // namespace
