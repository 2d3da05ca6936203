// The one place that calls ICU. The converter is opened by its full name so that the table is Windows' own
// code page 936, with its euro sign at 0x80 and its user-defined area, not a generic GBK.
#include "text/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cassert>
#include <memory>

namespace shuxia {
namespace {

constexpr const char* kConverterName = "windows-936-2000";

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter() {
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(kConverterName, &err));
  // ICU's data always holds this table; failing here is a broken installation, not an input error.
  assert(U_SUCCESS(err) && c);
  return c;
}

}  // namespace

std::u16string AnsiBytesToText(std::string_view gbk_bytes) {
  std::u16string text;
  if (gbk_bytes.empty()) return text;
  Converter conv = OpenConverter();
  // Every byte yields at most one unit, so one pass fills a buffer of the input's length.
  text.resize(gbk_bytes.size());
  char16_t* out = text.data();
  const char* in = gbk_bytes.data();
  UErrorCode err = U_ZERO_ERROR;
  ucnv_toUnicode(conv.get(), &out, text.data() + text.size(), &in, gbk_bytes.data() + gbk_bytes.size(), nullptr,
                 /*flush=*/true, &err);
  assert(U_SUCCESS(err));
  text.resize(static_cast<std::size_t>(out - text.data()));
  text.shrink_to_fit();
  return text;
}

std::vector<std::int16_t> AnsiCodesOf(std::u16string_view text) {
  std::vector<std::int16_t> codes;
  codes.reserve(text.size());
  Converter conv = OpenConverter();
  ucnv_setFallback(conv.get(), true);
  UErrorCode set_err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &set_err);
  assert(U_SUCCESS(set_err));
  for (char16_t unit : text) {
    // ICU's fallbacks give control bytes for these half-width forms; Windows has no mapping for them.
    bool no_best_fit = unit == 0xFFEE || (unit >= 0xFFE9 && unit <= 0xFFEC);
    char bytes[8];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(conv.get());
    int32_t n = ucnv_fromUChars(conv.get(), bytes, sizeof bytes, reinterpret_cast<const UChar*>(&unit), 1, &err);
    // With the stop callback an unmappable unit (or a lone surrogate) is an error, not a substitute byte.
    if (no_best_fit || U_FAILURE(err) || n < 1 || n > 2) {
      codes.push_back(63);
      continue;
    }
    auto b0 = static_cast<std::uint8_t>(bytes[0]);
    if (n == 1) {
      codes.push_back(static_cast<std::int16_t>(b0));
    } else {
      auto b1 = static_cast<std::uint8_t>(bytes[1]);
      codes.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(b0 << 8 | b1)));
    }
  }
  return codes;
}

char16_t AnsiSingleByteChar(std::uint8_t code) {
  char byte = static_cast<char>(code);
  std::u16string text = AnsiBytesToText(std::string_view(&byte, 1));
  return text.size() == 1 ? text[0] : u'\uFFFD';
}

std::u16string Utf8ToText(std::string_view utf8) {
  std::u16string text(utf8.size(), u'\0');
  int32_t length = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()), &length,
                       utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &err);
  assert(U_SUCCESS(err));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string TextToUtf8(std::u16string_view text) {
  std::string utf8(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strToUTF8WithSub(utf8.data(), static_cast<int32_t>(utf8.size()), &length,
                     reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), 0xFFFD,
                     nullptr, &err);
  assert(U_SUCCESS(err));
  utf8.resize(static_cast<std::size_t>(length));
  return utf8;
}

}  // namespace shuxia
