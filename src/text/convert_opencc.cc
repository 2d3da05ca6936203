// The one place that calls OpenCC.
#include <opencc/opencc.h>

#include <cassert>
#include <exception>
#include <string>

#include "text/convert.h"
#include "text/convert_pieces.h"

namespace shuxia {

// Holds the OpenCC converter, built from a configuration file name; Create catches what its
// constructor throws.
struct TextConverter::Impl {
  explicit Impl(const std::string& config) : converter(config) {}
  opencc::SimpleConverter converter;
};

Result<TextConverter> TextConverter::Create(std::string_view name) {
  assert(IsConversionName(name));
  const std::string config = std::string(name) + ".json";
  TextConverter converter;
  try {
    // Built inside the try so that a configuration that fails to load comes back as a kRead error
    // naming the file, e.g. name n gives n.json, instead of an exception.
    converter.impl_ = new Impl(config);
  } catch (const std::exception& e) {
    return Status::Error(ErrorKind::kRead, config, e.what());
  }
  return converter;
}

TextConverter::~TextConverter() { delete impl_; }

std::u16string TextConverter::Convert(std::u16string_view text) const {
  assert(impl_);
  // ConvertByPieces hands over pieces of valid UTF-8 without NUL, passed to OpenCC as pointer and
  // length.
  return ConvertByPieces(
      text, [this](std::string_view piece) { return impl_->converter.Convert(piece.data(), piece.size()); });
}

}  // namespace shuxia
