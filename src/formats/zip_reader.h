// The archive of an EPUB, read from memory and only read. It refuses what would be unsafe to read: entry names
// that climb out of the archive, and entries that inflate past a bound or by a ratio that only a zip bomb has.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "formats/format_result.h"

namespace shuxia {

// No document of a book inflates to more: a larger one is a bomb or no book.
inline constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{256} << 20;
// Text and its markup deflate to between a third and a twentieth of their size; deflate itself cannot do better
// than about 1:1032. An entry past kRatioFloor that inflates more than this many times is refused.
inline constexpr std::uint64_t kMaxInflateRatio = 100;
// Below this size a high ratio is harmless (a short file of blanks deflates to almost nothing).
inline constexpr std::uint64_t kRatioFloor = std::uint64_t{1} << 20;
// All entries read from one archive, together.
inline constexpr std::uint64_t kMaxInflatedTotal = std::uint64_t{1} << 30;

class ZipReader {
 public:
  // Opens the archive in `bytes`, which must outlive the reader; `name` names the book in a status.
  // kNotEpub when the bytes are no zip archive; kUnsafeName when an entry's name is absolute or has a `..`
  // part (either slash counts).
  static FormatResult<ZipReader> Open(std::string_view bytes, const std::filesystem::path& name);

  ZipReader();  // holds no archive: Has is false, Read fails
  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  // True when the archive holds an entry of this name, exactly or but for case.
  bool Has(std::string_view entry) const;

  // The inflated bytes of the entry `entry` (found as Has finds it). Fails, the reason naming the entry, with
  // kMissingDocument when there is none; kOversized past kMaxEntryBytes, past kMaxInflateRatio, or once all
  // entries read reach kMaxInflatedTotal; kEncrypted for an entry encrypted by the zip itself; kBrokenDocument
  // when its data is damaged (it does not inflate, or to other bytes or another size than the archive says).
  FormatResult<std::string> Read(std::string_view entry);

 private:
  struct Impl;
  explicit ZipReader(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// True when `name`, an entry's name or a path inside the archive, is absolute or climbs with a `..` part.
bool ClimbsOut(std::string_view name);

}  // namespace shuxia
