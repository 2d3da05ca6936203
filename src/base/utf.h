// UTF-8 <-> UTF-16 for what crosses the program's edges as UTF-8: messages, arguments, file names. Books are
// decoded elsewhere, with their own rules.
#pragma once

#include <string>
#include <string_view>

namespace shuxia {

// Ill-formed input becomes U+FFFD: in UTF-8 one for each maximal ill-formed subsequence (as ICU and the web's
// decoders count them), in UTF-16 one for each lone surrogate.
std::u16string Utf8ToText(std::string_view utf8);
std::string TextToUtf8(std::u16string_view text);

}  // namespace shuxia
