// Builds with neither OpenCC nor its tables: the conversions are named, but none can be loaded.
#include <cassert>
#include <string>

#include "text/convert.h"

namespace shuxia {

struct TextConverter::Impl {};

Result<TextConverter> TextConverter::Create(std::string_view name) {
  assert(IsConversionName(name));
  return Status::Error(ErrorKind::kRead, std::string(name) + ".json", "this build has no OpenCC");
}

TextConverter::~TextConverter() { delete impl_; }

std::u16string TextConverter::Convert(std::u16string_view text) const {
  assert(false && "no converter can be created");
  return std::u16string(text);
}

}  // namespace shuxia
