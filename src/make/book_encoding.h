// The encodings a Make request may name for its book, in the words the front ends use for them.
#pragma once

#include <optional>
#include <string_view>

namespace shuxia {

enum class BookEncoding {
  kAuto,     // told from the bytes: marks, UTF-8, UTF-16 by its NUL bytes, then GBK or Big5
  kGbk,      // code page 936 as Windows has it, plus the four-byte sequences of GB18030: the window's rule
  kGb18030,  // GB18030 alone
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  kBig5,  // code page 950
};

// "auto", "GBK", "GB18030", "UTF-8", "UTF-16LE", "UTF-16BE", "Big5": how messages name the encoding.
std::string_view BookEncodingName(BookEncoding encoding);

// The encoding an option value names: auto, gbk, gb18030, utf-8, utf-16le, utf-16be, big5, in any case.
std::optional<BookEncoding> BookEncodingFromName(std::string_view name);

}  // namespace shuxia
