// The one place that converts between code pages and UTF-16 (with ICU, and by hand where the rules are short).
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

#include "base/threads.h"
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

void NoteBad(Decoded* d, std::uint64_t at) {
  if (!d->bad_at || at < *d->bad_at) d->bad_at = at;
}

// A control character that text does not hold: NUL and the C0 controls but tab, the line breaks, form feed,
// DOS's end-of-file mark (SUB) and escape (ANSI colours). Bytes below 0x20 are always characters of their own in
// the byte encodings here (never part of a longer sequence), so the bytes can be searched directly.
bool IsStrayControl(char16_t c) {
  return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r' && c != 0x1A && c != 0x1B;
}

void NoteControls(std::string_view bytes, Decoded* d) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (IsStrayControl(static_cast<std::uint8_t>(bytes[i]))) {
      NoteBad(d, i);
      return;
    }
  }
}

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
    NoteBad(&d, static_cast<std::uint64_t>(in - bytes.data()) - static_cast<std::uint64_t>(invalid_length));
    *out++ = u'\uFFFD';
    ucnv_reset(conv);
    if (in == end) break;
  }
  d.text.resize(static_cast<std::size_t>(out - d.text.data()));
  NoteControls(bytes, &d);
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
      if (!four.clean()) NoteBad(&d, i);  // a four-byte code that GB18030 leaves unassigned
      d.text += four.text;
      i += 4;
      segment = i;
      continue;
    }
    NoteBad(&d, i);  // a lead byte without its trail: 936 puts U+FFFD in its place
    ++i;
  }
  AppendLeniently(cp936.get(), bytes.substr(segment), &d.text);
  NoteControls(bytes, &d);
  return d;
}

// UTF-8 as the Unicode standard defines it well-formed: no overlong forms, no surrogates, nothing past
// U+10FFFF. Each ill-formed sequence (its longest well-formed start) becomes one U+FFFD. With `check_only` it
// stops at the first bad byte and makes no text; with `controls` a stray control is a bad byte too.
Decoded DecodeUtf8(std::string_view bytes, bool check_only = false, bool controls = true) {
  Decoded d;
  if (!check_only) d.text.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t b = Byte(bytes, i);
    if (b < 0x80) {
      if (!check_only) d.text.push_back(b);
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, c = b & 0x0F;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, c = b & 0x07;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    }
    int taken = 1;
    bool good = length > 0;
    for (; good && taken < length; ++taken) {
      if (i + static_cast<std::size_t>(taken) >= n) {
        good = false;
        break;
      }
      const std::uint8_t t = Byte(bytes, i + static_cast<std::size_t>(taken));
      const std::uint8_t lo = taken == 1 ? low : 0x80;
      const std::uint8_t hi = taken == 1 ? high : 0xBF;
      if (t < lo || t > hi) {
        good = false;
        break;
      }
      c = c << 6 | (t & 0x3F);
    }
    if (!good) {
      NoteBad(&d, i);
      if (check_only) {
        // A stray control before the first bad sequence comes first. Checking the structure first stops at once
        // on most books that are not UTF-8, instead of reading them through for controls.
        if (controls) NoteControls(bytes.substr(0, i), &d);
        return d;
      }
      d.text.push_back(u'\uFFFD');
      i += static_cast<std::size_t>(taken);
      continue;
    }
    if (check_only) {
      // nothing to keep
    } else if (c >= 0x10000) {
      d.text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      d.text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      d.text.push_back(static_cast<char16_t>(c));
    }
    i += static_cast<std::size_t>(length);
  }
  if (controls) NoteControls(bytes, &d);
  return d;
}

// A unit that UTF-16 text does not hold: a stray control, also the C1 controls (the Latin-1 half of a UTF-16
// text is where binary bytes read as UTF-16 would show), or U+FFFE, a mark read in the wrong order.
bool IsUnclean16(char16_t u) { return IsStrayControl(u) || (u >= 0x7F && u <= 0x9F) || u == 0xFFFE || u == 0xFFFF; }

Decoded DecodeUtf16(std::string_view bytes, bool little_endian) {
  Decoded d;
  const std::size_t units = bytes.size() / 2;
  d.text.reserve(units + 1);
  for (std::size_t k = 0; k < units; ++k) {
    const std::uint8_t b0 = Byte(bytes, 2 * k);
    const std::uint8_t b1 = Byte(bytes, 2 * k + 1);
    d.text.push_back(static_cast<char16_t>(little_endian ? (b1 << 8 | b0) : (b0 << 8 | b1)));
  }
  for (std::size_t k = 0; k < d.text.size(); ++k) {
    const char16_t u = d.text[k];
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    const bool low = u >= 0xDC00 && u <= 0xDFFF;
    if (high && k + 1 < d.text.size() && d.text[k + 1] >= 0xDC00 && d.text[k + 1] <= 0xDFFF) {
      ++k;  // a whole pair
      continue;
    }
    if (high || low) {
      NoteBad(&d, 2 * k);
      d.text[k] = u'\uFFFD';
    } else if (IsUnclean16(u)) {
      NoteBad(&d, 2 * k);
    }
  }
  if (bytes.size() % 2 != 0) {
    NoteBad(&d, bytes.size() - 1);
    d.text.push_back(u'\uFFFD');
  }
  return d;
}

}  // namespace

std::u16string AnsiBytesToText(std::string_view gbk_bytes) {
  std::u16string text = DecodeGbk(gbk_bytes).text;
  text.shrink_to_fit();
  return text;
}

std::string_view EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kAuto: return "auto";
    case Encoding::kGbk: return "GBK";
    case Encoding::kGb18030: return "GB18030";
    case Encoding::kUtf8: return "UTF-8";
    case Encoding::kUtf16Le: return "UTF-16LE";
    case Encoding::kUtf16Be: return "UTF-16BE";
    case Encoding::kBig5: return "Big5";
  }
  return "?";
}

std::optional<Encoding> EncodingFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr std::array<std::pair<std::string_view, Encoding>, 7> kNames = {{
      {"auto", Encoding::kAuto},
      {"gbk", Encoding::kGbk},
      {"gb18030", Encoding::kGb18030},
      {"utf-8", Encoding::kUtf8},
      {"utf-16le", Encoding::kUtf16Le},
      {"utf-16be", Encoding::kUtf16Be},
      {"big5", Encoding::kBig5},
  }};
  for (const auto& [known, encoding] : kNames) {
    if (lower == known) return encoding;
  }
  return std::nullopt;
}

Decoded CheckUtf8(std::string_view bytes) { return DecodeUtf8(bytes, /*check_only=*/true); }

bool IsWellFormedUtf8(std::string_view bytes) {
  return DecodeUtf8(bytes, /*check_only=*/true, /*controls=*/false).clean();
}

namespace {

Decoded DecodeWhole(std::string_view bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::kGbk: return DecodeGbk(bytes);
    case Encoding::kGb18030: return DecodeStrictly(OpenConverter(kGb18030).get(), bytes);
    case Encoding::kBig5: return DecodeStrictly(OpenConverter(kCodePage950).get(), bytes);
    case Encoding::kUtf8: return DecodeUtf8(bytes);
    case Encoding::kUtf16Le: return DecodeUtf16(bytes, /*little_endian=*/true);
    case Encoding::kUtf16Be: return DecodeUtf16(bytes, /*little_endian=*/false);
    case Encoding::kAuto: break;
  }
  assert(false && "kAuto is decided by the loader");
  return DecodeGbk(bytes);
}

// In these a line feed byte is always a character of its own, never a byte of a longer sequence (their second
// bytes are 0x30 and up), and their decoders keep no state past a character: decoded apart after any line
// feed, the parts join into what the whole decodes to.
bool PartsAtLineFeeds(Encoding encoding) {
  return encoding == Encoding::kGbk || encoding == Encoding::kGb18030 || encoding == Encoding::kBig5;
}

}  // namespace

Decoded DecodeBytes(std::string_view bytes, Encoding encoding, unsigned threads) {
  const std::size_t most = std::min<std::size_t>(std::max(1u, threads), bytes.size() / kMinDecodePart);
  if (most < 2 || !PartsAtLineFeeds(encoding)) return DecodeWhole(bytes, encoding);
  // Parts of about equal size, each ending just after a line feed; a book without line feeds stays whole.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 1; i < most; ++i) {
    const std::size_t feed = bytes.find('\n', std::max(starts.back(), i * (bytes.size() / most)));
    if (feed == std::string_view::npos || feed + 1 == bytes.size()) break;
    starts.push_back(feed + 1);
  }
  starts.push_back(bytes.size());
  const std::size_t count = starts.size() - 1;
  std::vector<Decoded> parts(count);
  auto decode = [&](std::size_t i) {
    parts[i] = DecodeWhole(bytes.substr(starts[i], starts[i + 1] - starts[i]), encoding);
  };
  OnThreads(static_cast<unsigned>(count), decode);

  std::size_t length = 0;
  for (const Decoded& part : parts) length += part.text.size();
  Decoded whole;
  whole.text = std::move(parts[0].text);
  whole.text.reserve(length);
  whole.bad_at = parts[0].bad_at;
  for (std::size_t i = 1; i < count; ++i) {
    whole.text += parts[i].text;
    std::u16string().swap(parts[i].text);
    if (parts[i].bad_at && !whole.bad_at) whole.bad_at = starts[i] + *parts[i].bad_at;
  }
  return whole;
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
