#include "make/book_encoding.h"

#include "text/encoding.h"

namespace shuxia {

// The request's encodings are the decoder's, one for one.
static_assert(static_cast<int>(BookEncoding::kAuto) == static_cast<int>(Encoding::kAuto));
static_assert(static_cast<int>(BookEncoding::kGbk) == static_cast<int>(Encoding::kGbk));
static_assert(static_cast<int>(BookEncoding::kGb18030) == static_cast<int>(Encoding::kGb18030));
static_assert(static_cast<int>(BookEncoding::kUtf8) == static_cast<int>(Encoding::kUtf8));
static_assert(static_cast<int>(BookEncoding::kUtf16Le) == static_cast<int>(Encoding::kUtf16Le));
static_assert(static_cast<int>(BookEncoding::kUtf16Be) == static_cast<int>(Encoding::kUtf16Be));
static_assert(static_cast<int>(BookEncoding::kBig5) == static_cast<int>(Encoding::kBig5));

std::string_view BookEncodingName(BookEncoding encoding) { return EncodingName(static_cast<Encoding>(encoding)); }

std::optional<BookEncoding> BookEncodingFromName(std::string_view name) {
  const std::optional<Encoding> encoding = EncodingFromName(name);
  if (!encoding) return std::nullopt;
  return static_cast<BookEncoding>(*encoding);
}

}  // namespace shuxia
