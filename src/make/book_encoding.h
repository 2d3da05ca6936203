// The encodings a Make request may name for its book, in the words the front ends use for them: the decoder's own
// encodings, which the front ends reach only through here.
#pragma once

#include <optional>
#include <string_view>

#include "text/encoding.h"

namespace shuxia {

using BookEncoding = Encoding;

// "auto", "GBK", "GB18030", "UTF-8", "UTF-16LE", "UTF-16BE", "Big5": how messages name the encoding.
std::string_view BookEncodingName(BookEncoding encoding);

// The encoding an option value names: auto, gbk, gb18030, utf-8, utf-16le, utf-16be, big5, in any case.
std::optional<BookEncoding> BookEncodingFromName(std::string_view name);

}  // namespace shuxia
