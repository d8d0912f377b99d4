/*
 * Opens files without following a link in the last part of the path, then checks the opened
 * descriptor rather than the name, so the entry cannot be swapped between check and use.
 * openAppend() and read() share that check, while createFresh() relies on making a new entry.
 * Descriptors returned belong to the caller; read() closes its own.
 */
#include "platform/safe_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/private_folder.hpp"

namespace platform::safe_files {

namespace {

std::string describe(int error) {
  // With O_NOFOLLOW, open reports a link as ELOOP on Linux and as EMLINK on some BSD systems.
  if (error == ELOOP || error == EMLINK) return "a symbolic link; not followed";
  return std::strerror(error);
}

// The descriptor when it is a plain file; otherwise closed, -1 and why.
int keepIfPlain(int fd, Failure& failure) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    failure.why = describe(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    failure.why = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a plain file";
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int openAppend(const std::filesystem::path& file, Failure& failure) {
  // O_NONBLOCK: a pipe put at the file's place must not hold the game at open.
  const int fd = ::open(file.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    failure.why = describe(errno);
    return -1;
  }
  const int plain = keepIfPlain(fd, failure);
  // F_SETFL replaces the status flags, so naming O_APPEND alone clears O_NONBLOCK and keeps
  // appending.
  if (plain >= 0) {
    ::fcntl(plain, F_SETFL, O_APPEND);
    // The umask may have taken the owner's own bits away from a file just made.
    ::fchmod(plain, 0600);
  }
  return plain;
}

int createFresh(const std::filesystem::path& file, Failure& failure) {
  // unlink removes a link itself, not its target, and an absent file is fine. O_EXCL then makes
  // open fail if another entry takes the name in between.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
    failure.why = describe(errno);
    return -1;
  }
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    failure.why = describe(errno);
    return -1;
  }
  ::fchmod(fd, 0600);
  return fd;
}

ReadResult read(const std::filesystem::path& file, std::size_t maxBytes, bool tail,
                Failure& failure) {
  ReadResult out;
  const int opened = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (opened < 0) {
    if (errno != ENOENT) failure.why = describe(errno);
    return out;
  }
  const int fd = keepIfPlain(opened, failure);
  if (fd < 0) return out;
  struct stat st {};
  ::fstat(fd, &st);
  out.found = true;
  out.size = static_cast<std::size_t>(st.st_size);
  const std::size_t want = std::min(out.size, maxBytes);
  // For a file of 1000 bytes and a limit of 300, tail reads from offset 700; without tail it reads
  // from 0.
  const off_t from = tail ? static_cast<off_t>(out.size - want) : 0;
  out.bytes.resize(want);
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n =
        ::pread(fd, out.bytes.data() + got, want - got, from + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    // The file may have shrunk since its size was taken, or a read may fail; the bytes got so far
    // are kept and the buffer is cut to them.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.bytes.resize(got);
  if (tail && from > 0) {
    char piece[64 * 1024];
    for (off_t at = 0; at < from;) {
      const ssize_t n = ::pread(fd, piece, std::min<off_t>(sizeof piece, from - at), at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) out.linesSkipped += piece[i] == '\n' ? 1 : 0;
      at += n;
    }
  }
  ::close(fd);
  return out;
}

bool makePrivateFolder(const std::filesystem::path& folder, Failure& failure) {
  if (!engine::makePrivateFolders(folder, failure.why)) return false;
  const std::filesystem::path target = std::filesystem::absolute(folder).lexically_normal();
  struct stat st {};
  // lstat describes the entry itself, where stat would follow a link and report the folder behind
  // it.
  if (::lstat(target.c_str(), &st) != 0) {
    failure.why = describe(errno);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    failure.why = "a symbolic link; not followed";
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    failure.why = "not a folder";
    return false;
  }
  return true;
}

bool isPlainFile(const std::filesystem::path& entry) {
  struct stat st {};
  return ::lstat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace platform::safe_files
