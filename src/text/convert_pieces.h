// How a text goes through a converter of UTF-8 pieces (OpenCC, or its tables): the converters of both builds cut
// a text at the same places, so that they give the same result.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace shuxia {

// `text` as UTF-8, converted piece by piece by `convert_piece` and back in UTF-16. A piece ends after a line break
// (phrases never span one), at a NUL, which stays as it is, or, in a line longer than about 64 KB, between two
// characters; `convert_piece` gets valid UTF-8 without NUL. A lone surrogate comes out as U+FFFD.
std::u16string ConvertByPieces(std::u16string_view text,
                               const std::function<std::string(std::string_view utf8)>& convert_piece);

}  // namespace shuxia
