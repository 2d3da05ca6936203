/*
 * Converts between UTF-8 and UTF-16: Utf8ToText decodes, turning each maximal ill-formed
 * subsequence into U+FFFD, TextToUtf8 joins surrogate pairs into one character, and UnitsToUtf8
 * writes each unit by itself. The helpers in the unnamed namespace each handle one sequence:
 * SecondByteRange narrows the second byte, AppendCodePoint splits a code point into UTF-16 units,
 * and AppendUtf8 writes one value as one to four bytes.
 */
#include "base/utf.h"

#include <cstdint>

namespace shuxia {
namespace {

// The range the second byte of a sequence led by `lead` must lie in; later bytes are 80..BF.
struct SecondByte {
  std::uint8_t low, high;
};

// Without the narrower ranges, E0 and F0 would let overlong forms through: E0 80 80 is refused at
// its second byte, because 80 is below A0.
SecondByte SecondByteRange(std::uint8_t lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};
    case 0xED:
      return {0x80, 0x9F};  // no surrogates
    case 0xF0:
      return {0x90, 0xBF};
    case 0xF4:
      return {0x80, 0x8F};  // nothing beyond U+10FFFF
    default:
      return {0x80, 0xBF};
  }
}

void AppendCodePoint(std::u16string* text, char32_t c) {
  if (c < 0x10000) {
    text->push_back(static_cast<char16_t>(c));
  } else {
    // Example: U+1F600 less 0x10000 is 0xF600; its top ten bits, 0x3D, give D83D, and its low ten
    // bits, 0x200, give DE00.
    c -= 0x10000;
    text->push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    text->push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  }
}

// The UTF-8 bytes of `c` (at most U+10FFFF; a surrogate is written as any other unit would be).
void AppendUtf8(std::string* utf8, char32_t c) {
  if (c < 0x80) {
    utf8->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    utf8->push_back(static_cast<char>(0xC0 | (c >> 6)));
    utf8->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    utf8->push_back(static_cast<char>(0xE0 | (c >> 12)));
    utf8->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    utf8->push_back(static_cast<char>(0xF0 | (c >> 18)));
    utf8->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::u16string Utf8ToText(std::string_view utf8) {
  std::u16string text;
  text.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    if (lead < 0x80) {
      text.push_back(lead);
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07;
    }
    ++i;
    if (length == 0) {  // 80..C1, F5..FF never begin a character
      text.push_back(u'\uFFFD');
      continue;
    }
    const SecondByte second = SecondByteRange(lead);
    int taken = 1;
    for (; taken < length && i < utf8.size(); ++taken, ++i) {
      const auto b = static_cast<std::uint8_t>(utf8[i]);
      const std::uint8_t low = taken == 1 ? second.low : 0x80;
      const std::uint8_t high = taken == 1 ? second.high : 0xBF;
      // A byte out of range is not consumed, because i advances only after a byte passes, so the
      // outer loop reads it next as a lead; the loop also stops at the end of the input, which
      // leaves taken short.
      if (b < low || b > high) break;
      c = c << 6 | (b & 0x3F);
    }
    // Example: E2 82 41 takes E2 and 82, stops at 41 with taken at 2 of 3, writes one U+FFFD, then
    // decodes 41 as 'A'.
    if (taken == length) {
      AppendCodePoint(&text, c);
    } else {
      text.push_back(u'\uFFFD');  // the bytes taken so far; the byte that broke the sequence starts anew
    }
  }
  return text;
}

std::string TextToUtf8(std::u16string_view text) {
  std::string utf8;
  utf8.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; the ++i steps over the
    // low surrogate.
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      c = 0xFFFD;
    }
    AppendUtf8(&utf8, c);
  }
  return utf8;
}

std::string UnitsToUtf8(std::u16string_view text, NulForm nul) {
  std::string utf8;
  utf8.reserve(text.size() * 3);
  for (char16_t unit : text) {
    // C0 80 is an overlong zero; Utf8ToText turns it into two U+FFFD, because C0 never leads a
    // sequence there.
    if (unit == 0 && nul == NulForm::kJava) {
      utf8 += "\xC0\x80";
    } else {
      AppendUtf8(&utf8, unit);
    }
  }
  return utf8;
}

}  // namespace shuxia
