/*
 * Passes encodings and their names straight through to the decoder's own EncodingName and
 * EncodingFromName.
 */
#include "make/book_encoding.h"

namespace shuxia {

std::string_view BookEncodingName(BookEncoding encoding) { return EncodingName(encoding); }

std::optional<BookEncoding> BookEncodingFromName(std::string_view name) { return EncodingFromName(name); }

}  // namespace shuxia
