// The one place that calls OpenCC.
#include <opencc/opencc.h>

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

#include "base/utf.h"
#include "text/convert.h"

namespace shuxia {
namespace {

// OpenCC works on NUL-terminated UTF-8 pieces; a book is converted line by line in pieces of about this many
// bytes, so that a NUL in the text cannot end it early and no piece is huge.
constexpr std::size_t kPieceBytes = 1 << 16;

}  // namespace

struct TextConverter::Impl {
  explicit Impl(const std::string& config) : converter(config) {}
  opencc::SimpleConverter converter;
};

Result<TextConverter> TextConverter::Create(std::string_view name) {
  assert(IsConversionName(name));
  const std::string config = std::string(name) + ".json";
  TextConverter converter;
  try {
    converter.impl_ = new Impl(config);
  } catch (const std::exception& e) {
    return Status::Error(ErrorKind::kRead, config, e.what());
  }
  return converter;
}

TextConverter::~TextConverter() { delete impl_; }

std::u16string TextConverter::Convert(std::u16string_view text) const {
  assert(impl_);
  const std::string utf8 = TextToUtf8(text);
  std::string converted;
  converted.reserve(utf8.size() + utf8.size() / 8);
  std::size_t at = 0;
  while (at < utf8.size()) {
    // A piece ends after a line break (phrases never span one) or at a NUL, which OpenCC cannot take.
    std::size_t end = std::min(utf8.size(), at + kPieceBytes);
    const std::size_t nul = utf8.find('\0', at);
    if (nul < end) {
      end = nul;
    } else if (end < utf8.size()) {
      const std::size_t line_end = utf8.rfind('\n', end - 1);
      if (line_end != std::string::npos && line_end >= at) {
        end = line_end + 1;
      } else {
        while (end > at + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;  // whole characters
      }
    }
    if (end > at) converted += impl_->converter.Convert(utf8.data() + at, end - at);
    at = end;
    if (at < utf8.size() && utf8[at] == '\0') {
      converted.push_back('\0');
      ++at;
    }
  }
  return Utf8ToText(converted);
}

}  // namespace shuxia
