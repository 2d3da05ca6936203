// The book loader: reads a source book stored in code page 936 and refuses one that starts with a UTF-8 or
// UTF-16LE byte-order mark (such a book was saved as Unicode and would decode to nonsense).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "text/env.h"
#include "text/status.h"

namespace shuxia {

// Books of this many bytes or more are refused before they are read.
inline constexpr std::uint64_t kMaxBookBytes = std::uint64_t{1} << 31;

// True when `bytes` holds at least three bytes and starts EF BB BF.
bool HasUtf8Bom(std::string_view bytes);
// True when `bytes` holds at least three bytes and starts FF FE (the third byte is not looked at).
bool HasUtf16LeBom(std::string_view bytes);

struct Book {
  // OK: loaded. Otherwise kByteOrderMark (refused for its mark), kRead / kNotRegularFile (could not be read: the
  // path and the system's reason) or kTooLarge (2 GiB or more).
  Status status;
  std::u16string text;       // the decoded text; empty unless status.ok()
  std::uint64_t size_in_bytes = 0;  // the file's size as read
};

// Loads the whole book at `strFileName` and decodes it from code page 936. An empty file is the empty text.
Book InputFileText(const std::filesystem::path& strFileName, Env& env = Env::Default());

}  // namespace shuxia
