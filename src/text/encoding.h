// Encodings: the character encodings a book may come in, their names, and strict decoding, which says where
// the first byte is that is not clean text in an encoding, so that a wrong guess is never turned into a book.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shuxia {

enum class Encoding {
  kAuto,     // told from the bytes: marks, UTF-8, UTF-16 by its NUL bytes, then GBK or Big5
  kGbk,      // code page 936 as Windows has it, plus the four-byte sequences of GB18030
  kGb18030,  // GB18030 alone: 0x80 is no euro sign there
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  kBig5,  // code page 950, Big5 as Windows has it
};

// "auto", "GBK", "GB18030", "UTF-8", "UTF-16LE", "UTF-16BE", "Big5": how messages name the encoding.
std::string_view EncodingName(Encoding encoding);

// The encoding that an option value names: auto, gbk, gb18030, utf-8, utf-16le, utf-16be, big5, in any case.
std::optional<Encoding> EncodingFromName(std::string_view name);

// `bytes` decoded in one encoding, as far as it goes.
struct Decoded {
  std::u16string text;  // whole: what cannot be decoded became U+FFFD
  // The offset of the first byte that is not clean text: an invalid or unmapped sequence, a NUL or another
  // control character that no text holds (all but tab, the line breaks, form feed, SUB and ESC), and in UTF-16
  // also a C1 control or U+FFFE (a mark read in the wrong order).
  std::optional<std::uint64_t> bad_at;

  bool clean() const { return !bad_at; }
  // Notes a bad byte at `at`; the earliest one noted stays.
  void NoteBad(std::uint64_t at) {
    if (!bad_at || at < *bad_at) bad_at = at;
  }
};

// A control character that text does not hold: NUL and the C0 controls but tab, the line breaks, form feed,
// DOS's end-of-file mark (SUB) and escape (ANSI colours).
bool IsStrayControl(char16_t c);

// Notes in `d` the first byte of `bytes` that is a stray control. For the byte encodings only, where bytes below
// 0x20 are always characters of their own (never part of a longer sequence), so the bytes can be searched directly.
void NoteStrayControls(std::string_view bytes, Decoded* d);

// The least a part of a book decoded on a thread of its own holds.
inline constexpr std::size_t kMinDecodePart = std::size_t{1} << 20;

// Decodes `bytes` in `encoding` (REQUIRES: not kAuto), marks included: the caller strips them.
// For kGbk the text is exactly AnsiBytesToText(bytes). With `threads` above 1, a book of GBK, GB18030 or Big5
// of at least twice kMinDecodePart is decoded in parts on as many threads (at most one a kMinDecodePart); the
// result is the same.
Decoded DecodeBytes(std::string_view bytes, Encoding encoding, unsigned threads = 1);

// DecodeBytes(bytes, kUtf8) without the text: the same bad_at, found without decoding past it.
Decoded CheckUtf8(std::string_view bytes);

// True when `bytes` are well-formed UTF-8, whatever characters they hold.
bool IsWellFormedUtf8(std::string_view bytes);

}  // namespace shuxia
