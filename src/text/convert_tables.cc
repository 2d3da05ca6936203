// Builds without the OpenCC library (the page): the conversions are OpenCC's configurations exported as tables
// (text/conversion_tables.h), read from the folder SHUXIA_CONVERSION_TABLES when one is asked for.
#include <cassert>
#include <string>
#include <utility>

#include "text/conversion_tables.h"
#include "text/convert.h"
#include "text/convert_pieces.h"

namespace shuxia {

struct TextConverter::Impl {
  ConversionTables tables;
};

Result<TextConverter> TextConverter::Create(std::string_view name) {
  assert(IsConversionName(name));
  Result<ConversionTables> tables = ConversionTables::Load(SHUXIA_CONVERSION_TABLES, name);
  if (!tables.ok()) return tables.status();
  TextConverter converter;
  converter.impl_ = new Impl{std::move(tables.value())};
  return converter;
}

TextConverter::~TextConverter() { delete impl_; }

std::u16string TextConverter::Convert(std::u16string_view text) const {
  assert(impl_);
  return ConvertByPieces(text, [this](std::string_view piece) { return impl_->tables.Convert(piece); });
}

}  // namespace shuxia
