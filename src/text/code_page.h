// The code-page layer: the Windows ANSI code page 936 (GBK) in which books are stored. Everything else in the
// core speaks UTF-16 (std::u16string) and bytes. The other encodings a book may come in are in encoding.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/encoding.h"

namespace shuxia {

// Decodes code page 936 bytes exactly as Windows does, except that a four-byte GB18030 sequence (never valid in
// 936) becomes its character instead of two U+FFFD and two digits. Any other byte sequence that forms no
// character (a lone lead byte at the end, a lead byte with an invalid trail) becomes U+FFFD; decoding never fails.
std::u16string AnsiBytesToText(std::string_view gbk_bytes);

// `bytes` decoded in kGbk (as AnsiBytesToText, noting where the first bad byte is), kGb18030 or kBig5, each bad
// or unmapped sequence as one U+FFFD. REQUIRES: one of those three encodings.
Decoded DecodeCodePage(std::string_view bytes, Encoding encoding);

// The code of each UTF-16 unit in code page 936, Windows' best-fit mapping included: a single byte gives its
// value (0..255), a double byte gives lead * 256 + trail as a signed 16-bit number (always negative), and a unit
// with no code gives 63 ('?'). Units are looked up one at a time, so a surrogate gives 63.
std::vector<std::int16_t> AnsiCodesOf(std::u16string_view text);

// The character that a single-byte code (0..255) stands for in code page 936; U+FFFD when none.
char16_t AnsiSingleByteChar(std::uint8_t code);

}  // namespace shuxia
