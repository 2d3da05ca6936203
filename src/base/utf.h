// UTF-8 <-> UTF-16 for what crosses the program's edges as UTF-8: messages, arguments, file names. Books are
// decoded elsewhere, with their own rules.
#pragma once

#include <string>
#include <string_view>

namespace shuxia {

// UTF-16 surrogates: a high one and a low one after it together are one character beyond U+FFFF.
constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Ill-formed input becomes U+FFFD: in UTF-8 one for each maximal ill-formed subsequence (as ICU and the web's
// decoders count them), in UTF-16 one for each lone surrogate.
std::u16string Utf8ToText(std::string_view utf8);
std::string TextToUtf8(std::u16string_view text);

// UTF-16 written as UTF-8 one unit at a time, as Java's DataOutputStream.writeUTF writes strings and the phone's
// readUTF reads them. The three encoders differ only where they must:
//
//                        a character beyond U+FFFF        U+0000   a lone surrogate
//   TextToUtf8           one four-byte sequence           00       EF BF BD (U+FFFD)
//   UnitsToUtf8(kByte)   each surrogate in three bytes    00       its own three bytes
//   UnitsToUtf8(kJava)   each surrogate in three bytes    C0 80    its own three bytes
//
// readUTF takes either form of U+0000; writeUTF itself writes C0 80 (kJava), and the volume descriptor's strings,
// composed as byte text, have always written 00 (kByte). Every other unit is written alike by all three.
enum class NulForm { kByte, kJava };
std::string UnitsToUtf8(std::u16string_view text, NulForm nul);

}  // namespace shuxia
