// The jar writer: a volume is the template archive y.dat with a few entries replaced or added. The template is
// read and checked once per Make; each volume is assembled in memory and written whole.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/env.h"
#include "base/status.h"
#include "packaging/deflate.h"

namespace shuxia {

class JarTemplate {
 public:
  JarTemplate() = default;

  // Reads the template at `path` and checks that phones can install what is made from it: a zip archive whose
  // entries are stored or deflated, not encrypted, with intact data, no zip64, no two entries of one name and no
  // entry named `2` (a volume's chapter list, which only volumes with chapters have).
  // Fails with kRead / kNotRegularFile, or kBadFormat and the reason.
  static Result<JarTemplate> Load(const std::filesystem::path& path, Env& env = Env::Default());
  // The same check on bytes already in memory; `path` names them in messages.
  static Result<JarTemplate> FromBytes(std::string bytes, const std::filesystem::path& path);

  const std::string& bytes() const { return bytes_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::string bytes_;
  std::filesystem::path path_;
};

struct JarEntry {
  std::string_view name;  // ASCII, '/' between folders
  std::string_view data;
  // `data` deflated already, at the level the jar is assembled at; null: AssembleJar deflates it.
  const DeflatedData* deflated = nullptr;
};

// The template's archive with each of `entries` replacing the entry of its name in place, or appended after the
// template's entries. Entries we write are deflated by libdeflate at `level` (1..12), with sizes and CRC in their
// local headers and no extra fields; every other entry is copied untouched. REQUIRES: level within 1..12.
Result<std::string> AssembleJar(const JarTemplate& y_dat, std::span<const JarEntry> entries,
                                int level = kDefaultDeflateLevel);
// The same with a deflater of the caller's (at the level wanted), kept for many jars.
Result<std::string> AssembleJar(const JarTemplate& y_dat, std::span<const JarEntry> entries, Deflater& deflater);

}  // namespace shuxia
