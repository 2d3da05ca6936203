// Shared pieces of the fuzz targets: a check that stops the run with a message, an in-memory Env, a small
// writer of raw stored zip archives (it can write what libzip refuses to: duplicate names, encrypted flags,
// zip64 records), and a strict reader that says whether an archive is one a phone can install.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"

namespace shuxia::fuzz {

#define FUZZ_CHECK(condition, ...)                                                         \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                   \
      std::fprintf(stderr, "\n");                                                          \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

// Files in memory: what a target writes can be compared byte for byte, and no run touches the disk.
class MemoryEnv final : public Env {
 public:
  std::map<std::filesystem::path, std::string> files;

  Status ReadFile(const std::filesystem::path& path, std::uint64_t limit, std::string* contents) override;
  Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) override;
  Status CreateDirectory(const std::filesystem::path& path, bool* already_exists) override;
  EntryType TypeOf(const std::filesystem::path& path) override;
  Status RemoveFile(const std::filesystem::path& path) override;
  Status RemoveEmptyDirectory(const std::filesystem::path&) override { return Status(); }
  Status FileSize(const std::filesystem::path& path, std::uint64_t* size) override;
};

struct RawEntry {
  std::string name;
  std::string data;          // stored as is
  std::uint16_t flags = 0;   // general purpose flags (1: encrypted, 8: data descriptor)
  std::uint16_t method = 0;  // 0 stored; anything else is written as given, with the data unchanged
  bool wrong_crc = false;
};

// A zip archive of stored entries, written byte by byte. `zip64_locator` appends a zip64 end locator.
std::string RawZip(const std::vector<RawEntry>& entries, bool zip64_locator = false, std::string_view comment = {});

// An empty string when `jar` is an archive every entry of which libzip reads back with a good CRC, with unique
// names, no zip64, a local header of the same name and method for every entry and, for each of `ours`, sizes
// and CRC in its local header, no data descriptor and no extra field; otherwise what is wrong.
// Dates are not compared: when libzip keeps a template entry's bytes but rewrites its central directory entry,
// an invalid DOS date (0) comes out normalised there and not in the local header. Readers ignore it; libzip's
// own strict check (ZIP_CHECKCONS) does not.
std::string JarProblem(const std::string& jar, const std::vector<std::string>& ours);

// Every entry (name, data) in central directory order, read with libzip (opened with `flags`, besides
// ZIP_RDONLY); `ok` false when it cannot be read.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& zip, bool* ok, int flags);

// DataInputStream.readUnsignedShort, readInt and readUTF over `bytes`; each returns false where Java would throw.
struct JavaReader {
  std::string_view bytes;
  std::size_t at = 0;

  bool Unsigned(int width, std::uint32_t* value);
  bool Utf(std::u16string* text);
  bool AtEnd() const { return at == bytes.size(); }
};

}  // namespace shuxia::fuzz
