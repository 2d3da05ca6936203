// Percent-hex text: bytes written as "%" tokens in a string ("%E4%B9%A6"), joined by concatenation and turned
// into bytes in one step when a file is written. The descriptor and the manifest are composed this way.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/env.h"
#include "base/status.h"

namespace shuxia {

// The UTF-8 bytes of `strng` in short-form tokens: "%9" for a tab, "%41" for A, "%E4%B9%A6" for 书. Each UTF-16
// unit is encoded by itself, so a surrogate pair becomes two three-byte sequences: the form readUTF reads.
std::string vbGB2UTF(std::u16string_view strng);

// The length-prefixed string: two-digit tokens of the byte count, high byte first, then vbGB2UTF(str).
// Fails with kTooLong when the UTF-8 form is over 65535 bytes.
Result<std::string> z2code(std::u16string_view str);

// The bytes a percent-hex text stands for. Returns false, with *bytes unspecified, for text that is not a run
// of "%" and one or two hexadecimal digits.
bool PercentHexToBytes(std::string_view percent_hex, std::string* bytes);

// Writes the bytes of `percent_hex`, behind one 0x00 byte when `leading_zero` is set, to `path`, whole or not at
// all. REQUIRES: percent_hex is well formed.
Status WritePercentHexFile(const std::filesystem::path& path, std::string_view percent_hex, bool leading_zero,
                           Env& env = Env::Default());

}  // namespace shuxia
