// The book loader: reads a source book and decodes it. Books are meant to be code page 936 (GBK) text; the
// loader refuses what is plainly something else rather than turn it into nonsense, and on request tells the
// encoding from the bytes (UTF-8, UTF-16, GBK or Big5).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "base/status.h"
#include "text/encoding.h"

namespace shuxia {

// Books of this many bytes or more are refused before they are read.
inline constexpr std::uint64_t kMaxBookBytes = std::uint64_t{1} << 31;

// True when `bytes` holds at least three bytes and starts EF BB BF.
bool HasUtf8Bom(std::string_view bytes);
// True when `bytes` holds at least three bytes and starts FF FE (the third byte is not looked at).
bool HasUtf16LeBom(std::string_view bytes);
// True when `bytes` starts FF FE or FE FF (two bytes are a mark and nothing else).
bool HasUtf16Bom(std::string_view bytes);

// The byte order of UTF-16 told by its NUL bytes, for bytes that hold some: the order in which more line breaks
// (CR, LF) read as whole units; failing that, the order that puts more NULs where an ASCII character has its high
// byte. kAuto when there is no NUL or neither order wins. Whether the bytes are UTF-16 at all is for decoding to
// say: binary bytes read as UTF-16 give control characters and broken surrogate pairs.
Encoding Utf16ByNuls(std::string_view bytes);

// One encoding that was tried on a book, and the offset of the first byte it could not decode cleanly.
struct DecodeAttempt {
  Encoding encoding = Encoding::kGbk;
  std::uint64_t bad_at = 0;
};

// "tried UTF-8 (bad byte at offset 0), GBK (bad byte at offset 3)": what a refusal of an undecodable book says.
std::string TriedReason(const std::vector<DecodeAttempt>& tried);

struct Book {
  // OK: loaded. Otherwise kWrongEncoding (not code page 936 text: the reason says what it is), kEmpty (nothing
  // but blanks and line breaks), kUndecodable (no encoding tried decodes it cleanly: see `tried`), kRead /
  // kNotRegularFile (could not be read: the path and the system's reason) or kTooLarge (2 GiB or more).
  Status status;
  std::u16string text;                 // the decoded text; empty unless status.ok()
  std::uint64_t size_in_bytes = 0;     // the book's size as read
  Encoding encoding = Encoding::kGbk;  // what the text was decoded from (never kAuto)
  std::vector<DecodeAttempt> tried;    // for kUndecodable, in the order tried
};

// Decodes a book's bytes; `name` names it in a status (it may be empty). By `encoding`:
// - kGbk, the window's rule: refuses as kWrongEncoding a UTF-8 or UTF-16 mark, valid UTF-8 that is not all ASCII,
//   UTF-16 by its NULs and any other NUL byte; decodes the rest with AnsiBytesToText, bad bytes as U+FFFD.
// - kAuto: a mark decides (its encoding); then valid UTF-8 that is not all ASCII; then UTF-16 by its NULs; then
//   GBK or Big5 as ChooseGbkOrBig5 says. The first that decodes cleanly is taken.
// - any other: that encoding, its own mark skipped.
// Every encoding but kGbk must decode cleanly, or the book is kUndecodable. A decoded text of nothing but
// blanks and line breaks is kEmpty. A large book is decoded on up to `threads` threads (see DecodeBytes).
Book DecodeBook(std::string_view bytes, Encoding encoding, const std::filesystem::path& name = {},
                unsigned threads = 1);

// Reads the whole book at `path` and decodes it as DecodeBook does.
Book LoadBook(const std::filesystem::path& path, Encoding encoding, Env& env = Env::Default(), unsigned threads = 1);

// Loads the book at `strFileName` by the window's rule: LoadBook(strFileName, Encoding::kGbk, env).
Book InputFileText(const std::filesystem::path& strFileName, Env& env = Env::Default());

// True when `text` holds nothing but white space (blanks of any width and line breaks).
bool IsBlank(std::u16string_view text);

}  // namespace shuxia
