// The one place that converts between code pages and UTF-16, with ICU.
// Code page 936 is opened by its full name so that the table is Windows' own, with its euro sign at 0x80 and its
// user-defined area, not a generic GBK; ICU's GB18030 table decodes only the four-byte sequences that 936 lacks.
#include "text/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>
#include <utility>
#include <vector>

#include "text/encoding.h"

namespace shuxia {
namespace {

constexpr const char* kCodePage936 = "windows-936-2000";
constexpr const char* kGb18030 = "gb18030";
constexpr const char* kCodePage950 = "windows-950-2000";

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(const char* name = kCodePage936) {
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(name, &err));
  // ICU's data always holds these tables; failing here is a broken installation, not an input error.
  assert(U_SUCCESS(err) && c);
  return c;
}

std::uint8_t Byte(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

// Appends `bytes` decoded with `conv`, every bad sequence replaced as the converter's default does.
void AppendLeniently(UConverter* conv, std::string_view bytes, std::u16string* text) {
  if (bytes.empty()) return;
  // Every byte yields at most one unit in code page 936, so one pass fills room of the input's length.
  const std::size_t at = text->size();
  text->resize(at + bytes.size());
  char16_t* out = text->data() + at;
  const char* in = bytes.data();
  UErrorCode err = U_ZERO_ERROR;
  ucnv_toUnicode(conv, &out, text->data() + text->size(), &in, bytes.data() + bytes.size(), nullptr,
                 /*flush=*/true, &err);
  assert(U_SUCCESS(err));
  text->resize(static_cast<std::size_t>(out - text->data()));
  ucnv_reset(conv);
}

// Decodes with `conv`, stopping at each bad or unmapped sequence to note where it starts and put one U+FFFD in
// its place.
Decoded DecodeStrictly(UConverter* conv, std::string_view bytes) {
  Decoded d;
  UErrorCode set_err = U_ZERO_ERROR;
  ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &set_err);
  assert(U_SUCCESS(set_err));
  // Two bytes or more give one unit, four give two: the input's length is room enough, plus one U+FFFD.
  d.text.resize(bytes.size() + 1);
  char16_t* out = d.text.data();
  const char* in = bytes.data();
  const char* end = bytes.data() + bytes.size();
  for (;;) {
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(conv, &out, d.text.data() + d.text.size(), &in, end, nullptr, /*flush=*/true, &err);
    if (U_SUCCESS(err)) break;
    assert(err != U_BUFFER_OVERFLOW_ERROR);
    char invalid[32];
    int8_t invalid_length = sizeof invalid;
    UErrorCode invalid_err = U_ZERO_ERROR;
    ucnv_getInvalidChars(conv, invalid, &invalid_length, &invalid_err);
    if (U_FAILURE(invalid_err)) invalid_length = 0;
    d.NoteBad(static_cast<std::uint64_t>(in - bytes.data()) - static_cast<std::uint64_t>(invalid_length));
    *out++ = u'\uFFFD';
    ucnv_reset(conv);
    if (in == end) break;
  }
  d.text.resize(static_cast<std::size_t>(out - d.text.data()));
  NoteStrayControls(bytes, &d);
  return d;
}

bool IsTrail936(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }
bool IsLead(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }
bool IsDigit(std::uint8_t b) { return b >= 0x30 && b <= 0x39; }

// Code page 936 exactly as Windows decodes it, except that a four-byte GB18030 sequence (lead, digit, lead,
// digit), which 936 would turn into two U+FFFD and two digits, becomes its character. Such a sequence is never
// valid in 936, so no text that 936 decodes cleanly changes.
Decoded DecodeGbk(std::string_view bytes) {
  Decoded d;
  d.text.reserve(bytes.size());
  Converter cp936 = OpenConverter();
  Converter gb18030;
  std::size_t segment = 0;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const std::uint8_t b = Byte(bytes, i);
    if (!IsLead(b)) {
      ++i;
      continue;
    }
    if (i + 1 < n && IsTrail936(Byte(bytes, i + 1))) {
      i += 2;
      continue;
    }
    if (i + 3 < n && IsDigit(Byte(bytes, i + 1)) && IsLead(Byte(bytes, i + 2)) && IsDigit(Byte(bytes, i + 3))) {
      AppendLeniently(cp936.get(), bytes.substr(segment, i - segment), &d.text);
      if (!gb18030) gb18030 = OpenConverter(kGb18030);
      Decoded four = DecodeStrictly(gb18030.get(), bytes.substr(i, 4));
      if (!four.clean()) d.NoteBad(i);  // a four-byte code that GB18030 leaves unassigned
      d.text += four.text;
      i += 4;
      segment = i;
      continue;
    }
    d.NoteBad(i);  // a lead byte without its trail: 936 puts U+FFFD in its place
    ++i;
  }
  AppendLeniently(cp936.get(), bytes.substr(segment), &d.text);
  NoteStrayControls(bytes, &d);
  return d;
}

}  // namespace

std::u16string AnsiBytesToText(std::string_view gbk_bytes) {
  std::u16string text = DecodeGbk(gbk_bytes).text;
  text.shrink_to_fit();
  return text;
}

Decoded DecodeCodePage(std::string_view bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::kGbk: return DecodeGbk(bytes);
    case Encoding::kGb18030: return DecodeStrictly(OpenConverter(kGb18030).get(), bytes);
    case Encoding::kBig5: return DecodeStrictly(OpenConverter(kCodePage950).get(), bytes);
    default: break;
  }
  assert(false && "not a code page");
  return DecodeGbk(bytes);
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

}  // namespace shuxia
