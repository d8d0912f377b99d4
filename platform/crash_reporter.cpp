#include "platform/crash_reporter.hpp"

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/safe_files.hpp"
#include "protocol/wire.hpp"

namespace platform {

namespace {

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler needs, made before any signal can come.
// The crash folder, opened when collection starts, so that a link put in its place later does not
// steer the report elsewhere; the two names are inside it.
int gFolderFd = -1;
char gPartialPath[4096];
char gFinalPath[4096];
char gHeader[512];
size_t gHeaderSize = 0;
alignas(16) char gAltStack[64 * 1024];
// Off (0) once collection is switched off: the handler then writes nothing.
volatile sig_atomic_t gCollecting = 0;

// The modules loaded when collection started: a frame is written as the module's file name and
// the offset from its load address, never a folder.
struct Module {
  uintptr_t start = 0;
  uintptr_t end = 0;
  uintptr_t base = 0;
  char name[64] = {0};
};
constexpr size_t kMaxModules = 256;
Module gModules[kMaxModules];
size_t gModuleCount = 0;

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    case SIGFPE:
      return "SIGFPE";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

// write may take just part of the text, so this goes on from where it stopped; an error ends it
// silently, as the handler has nowhere to report one.
void writeAll(int fd, const char* text, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<size_t>(n);
  }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// Formats by hand because the printf family may not be called in a signal handler. Digits come out
// lowest first, so the buffer fills from its end: 11 puts '1' at index 15 and '1' at 14, and the
// two bytes from 14 are written. Zero still gives one digit; a negative value is written as 0.
void writeNumber(int fd, int value) {
  char digits[16];
  int i = sizeof digits;
  unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && i > 0);
  writeAll(fd, digits + i, sizeof digits - static_cast<size_t>(i));
}

void writeHex(int fd, uintptr_t value) {
  char digits[2 + 2 * sizeof value];
  int i = sizeof digits;
  do {
    digits[--i] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  } while (value != 0 && i > 2);
  digits[--i] = 'x';
  digits[--i] = '0';
  writeAll(fd, digits + i, sizeof digits - static_cast<size_t>(i));
}

// "nutmeg +0x1a2b3c", or "? 0x7f..." for an address outside every module known.
void writeFrame(int fd, uintptr_t address) {
  for (size_t m = 0; m < gModuleCount; ++m) {
    if (address >= gModules[m].start && address < gModules[m].end) {
      writeText(fd, gModules[m].name);
      writeText(fd, " +");
      writeHex(fd, address - gModules[m].base);
      writeText(fd, "\n");
      return;
    }
  }
  writeText(fd, "? ");
  writeHex(fd, address);
  writeText(fd, "\n");
}

extern "C" void onFatalSignal(int sig) {
  // Nothing while collection is off; otherwise a fresh file of its own in the folder opened when
  // collection started: whatever sits at the name (a link, a pipe) is left alone.
  const int fd = gCollecting != 0
                     ? ::openat(gFolderFd, gPartialPath,
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                     : -1;
  if (fd >= 0) {
    // gHeader: "report <id>\n"; then the signal, then the build line.
    const char* buildLine = static_cast<const char*>(std::memchr(gHeader, '\n', gHeaderSize));
    const size_t reportLine =
        buildLine == nullptr ? 0 : static_cast<size_t>(buildLine - gHeader) + 1;
    writeAll(fd, gHeader, reportLine);
    writeText(fd, "signal ");
    writeNumber(fd, sig);
    writeText(fd, " ");
    writeText(fd, signalName(sig));
    writeText(fd, "\n");
    writeAll(fd, gHeader + reportLine, gHeaderSize - reportLine);
    writeText(fd, "stack:\n");
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    for (int i = 0; i < n; ++i) writeFrame(fd, reinterpret_cast<uintptr_t>(frames[i]));
    ::fsync(fd);
    ::close(fd);
    ::renameat(gFolderFd, gPartialPath, gFolderFd, gFinalPath);
  }
  // The handler was installed with SA_RESETHAND: the signal now ends the process as it would have.
  ::raise(sig);
}

int noteBuildId(dl_phdr_info* info, size_t, void* data) {
  auto* out = static_cast<std::string*>(data);
  // The first object is the program itself.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
    const char* end = p + ph.p_memsz;
    while (p + sizeof(ElfW(Nhdr)) <= end) {
      const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
      const char* name = p + sizeof(ElfW(Nhdr));
      // Name and description are each padded to 4 bytes: a 5-byte name takes (5 + 3) & ~3 = 8.
      const char* desc = name + ((note->n_namesz + 3) & ~3u);
      if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 &&
          std::memcmp(name, "GNU", 4) == 0) {
        static constexpr char kHex[] = "0123456789abcdef";
        for (unsigned k = 0; k < note->n_descsz; ++k) {
          const auto b = static_cast<unsigned char>(desc[k]);
          *out += kHex[b >> 4];
          *out += kHex[b & 0xf];
        }
        return 1;
      }
      p = desc + ((note->n_descsz + 3) & ~3u);
    }
  }
  // Nonzero stops the walk here too, so a library's build id is not taken for the program's.
  return 1;
}

// The file name of a loaded object; the program itself has an empty name in the list.
int noteModule(dl_phdr_info* info, size_t, void*) {
  if (gModuleCount >= kMaxModules) return 1;
  Module& m = gModules[gModuleCount];
  uintptr_t low = UINTPTR_MAX, high = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    low = std::min<uintptr_t>(low, info->dlpi_addr + ph.p_vaddr);
    high = std::max<uintptr_t>(high, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
  }
  if (low >= high) return 0;
  std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
  if (name.empty() && gModuleCount == 0) {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    name = n > 0 ? std::string(exe, static_cast<size_t>(n)) : "program";
  }
  if (name.empty()) return 0;
  name = name.substr(name.rfind('/') + 1);
  m.start = low;
  m.end = high;
  m.base = info->dlpi_addr;
  std::snprintf(m.name, sizeof m.name, "%s", name.c_str());
  ++gModuleCount;
  return 0;
}

}  // namespace

std::string programBuildId(const std::string& version) {
  std::string id;
  dl_iterate_phdr(noteBuildId, &id);
  return version + " " + (id.empty() ? "unknown" : id);
}

CrashReporter::CrashReporter(std::filesystem::path folder, std::string buildId)
    : folder_(std::move(folder)), buildId_(std::move(buildId)) {}

void CrashReporter::disableCollection() {
  if (!enabled_) return;
  gCollecting = 0;
  enabled_ = false;
  spdlog::info("crash collection is off");
}

void CrashReporter::enableCollection() {
  if (enabled_) return;
  if (folder_.empty()) {
    spdlog::info("crash reports stay off: the preferences are kept in memory only");
    return;
  }
  safe_files::Failure failure;
  if (!safe_files::makePrivateFolder(folder_, failure)) {
    spdlog::error("{}: {}; crash collection stays off", folder_.string(), failure.why);
    return;
  }
  const int folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) {
    spdlog::error("{}: cannot be opened; crash collection stays off", folder_.string());
    return;
  }
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::string name =
      "crash-" + std::to_string(now) + "-" + std::to_string(::getpid()) + ".txt";
  const std::string finalPath = name;
  const std::string partialPath = finalPath + ".partial";
  reportId_ = ::protocol::newUuid();
  const std::string header = "report " + reportId_ + "\nbuild " + buildId_ + "\n";
  if (partialPath.size() >= sizeof gPartialPath || header.size() >= sizeof gHeader) {
    spdlog::error("{}: the crash report's name is too long; crash collection stays off",
                  folder_.string());
    ::close(folderFd);
    return;
  }
  if (gFolderFd >= 0) ::close(gFolderFd);
  gFolderFd = folderFd;
  std::memcpy(gPartialPath, partialPath.c_str(), partialPath.size() + 1);
  std::memcpy(gFinalPath, finalPath.c_str(), finalPath.size() + 1);
  std::memcpy(gHeader, header.c_str(), header.size() + 1);
  gHeaderSize = header.size();
  gModuleCount = 0;
  dl_iterate_phdr(noteModule, nullptr);
  gCollecting = 1;

  static bool installed = false;
  if (!installed) {
    // backtrace loads its unwinder on first use, which allocates: do that now, not in a crash.
    void* warm[4];
    ::backtrace(warm, 4);
    stack_t alt{};
    alt.ss_sp = gAltStack;
    alt.ss_size = sizeof gAltStack;
    ::sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals) ::sigaction(sig, &action, nullptr);
    installed = true;
  }
  enabled_ = true;
}

std::vector<std::filesystem::path> CrashReporter::keptReports() const {
  std::vector<std::filesystem::path> out;
  if (folder_.empty()) return out;
  std::error_code ec;
  const auto kind = std::filesystem::symlink_status(folder_, ec).type();
  if (kind == std::filesystem::file_type::not_found) return out;
  if (kind != std::filesystem::file_type::directory) {
    spdlog::error("{}: not a folder of the game's own (a link or a file); its reports are not read",
                  folder_.string());
    return out;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    // A link named like a report is not one: it could point at any file of the player's.
    if (safe_files::isPlainFile(entry.path()) && name.starts_with("crash-") &&
        name.ends_with(".txt"))
      out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
