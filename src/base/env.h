// Env: the file system as Shuxia uses it. Every read and write of the core goes through an Env, so a test can
// make any single step fail on demand (a write that stops after N bytes, an unreadable book) without a broken disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/status.h"

namespace shuxia {

enum class EntryType { kNone, kRegular, kDirectory, kOther };

class Env {
 public:
  virtual ~Env() = default;

  // Reads the whole file at `path` into *contents. Refuses, without reading, anything that is not a regular file
  // (kNotRegularFile: directories, FIFOs, devices) and a file of `limit` bytes or more (kTooLarge).
  // On failure *contents is empty.
  virtual Status ReadFile(const std::filesystem::path& path, std::uint64_t limit, std::string* contents) = 0;

  // Writes `bytes` to a fresh temporary file beside `path`, then renames it over `path`. On failure `path` is
  // exactly as it was and no temporary file is left.
  virtual Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) = 0;

  // Creates one directory (the parent must exist). When an entry of that name already exists, sets
  // *already_exists and returns OK without touching it.
  virtual Status CreateDirectory(const std::filesystem::path& path, bool* already_exists) = 0;

  // What is at `path`, following symbolic links; a dangling link is kOther. Never fails: errors read as kNone
  // only when nothing is there.
  virtual EntryType TypeOf(const std::filesystem::path& path) = 0;

  virtual Status RemoveFile(const std::filesystem::path& path) = 0;

  // Removes the directory at `path` if it is empty; fails (and leaves it) otherwise. The two below have the real
  // file system as their default, so that an Env made for one fault needs to say nothing about them.
  virtual Status RemoveEmptyDirectory(const std::filesystem::path& path) {
    return Default().RemoveEmptyDirectory(path);
  }

  // The size in bytes of the regular file at `path`. On failure *size is 0.
  virtual Status FileSize(const std::filesystem::path& path, std::uint64_t* size) {
    return Default().FileSize(path, size);
  }

  // The real file system. Stateless; safe to share between threads.
  static Env& Default();
};

// True when a new file can be written in `directory` (which must exist): writes a small probe file there and
// removes it again. A read-only mount or a folder without write permission gives false.
bool CanWriteIn(const std::filesystem::path& directory, Env& env);

// Creates `directory` and whichever of its parents are missing. OK when it exists already as a directory.
Status CreateDirectories(const std::filesystem::path& directory, Env& env);

}  // namespace shuxia
