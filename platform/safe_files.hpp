#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

/// Opening the files the game keeps beside its store (the analytics journal, its confirmed
/// count, crash reports) without being steered elsewhere: a symbolic link at the file's place
/// is never followed, and anything that is not a plain file (a folder, a device, a pipe) is
/// refused. The folders the game makes for them are private (0700) whatever the umask.
namespace platform::safe_files {

/// Why an open or a read failed, as a log line's tail ("a symbolic link; not followed").
struct Failure {
  std::string why;
  bool failed() const { return !why.empty(); }
};

/// Opens a plain file for appending, creating it (0600) when absent. Returns the descriptor,
/// or -1 with `failure` set.
int openAppend(const std::filesystem::path& file, Failure& failure);

/// Creates a fresh plain file (0600) for writing, replacing whatever entry had the name (a link
/// is removed, never followed). Returns the descriptor, or -1 with `failure` set.
int createFresh(const std::filesystem::path& file, Failure& failure);

/// What a bounded read found.
struct ReadResult {
  /// false when the file is absent (`failure` stays empty) or was refused
  bool found = false;
  /// the file's whole size in bytes, read or not
  std::size_t size = 0;
  std::string bytes;
  /// with `tail`: the line breaks in the part not kept (counted in small pieces, never held)
  std::size_t linesSkipped = 0;
};

/// Reads at most `maxBytes` of a plain file: its first bytes, or with `tail` its last ones.
/// Only the bytes kept are read.
ReadResult read(const std::filesystem::path& file, std::size_t maxBytes, bool tail,
                Failure& failure);

/// Makes `folder` and any missing parents, giving each folder it creates mode 0700. The last
/// folder must be a real folder, not a link to one. False with `failure` set otherwise.
bool makePrivateFolder(const std::filesystem::path& folder, Failure& failure);

/// True when `entry` is a plain file itself, not a link to one.
bool isPlainFile(const std::filesystem::path& entry);

}  // namespace platform::safe_files
