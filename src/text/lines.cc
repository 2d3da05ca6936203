/*
 * Splits UTF-16 text into line spans and sorts characters into the kinds that headings and text
 * options test. SplitLines only records offsets into the text, and the trim functions return views
 * of the same text. CharacterCount and FirstCharacters count a high-then-low surrogate pair as one
 * character.
 */
#include "text/lines.h"

#include <array>
#include <utility>

#include "base/utf.h"

namespace shuxia {

std::vector<Line> SplitLines(std::u16string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\n' && c != u'\r') continue;
    const std::size_t length = i - start;
    // CR followed by LF is one break of 2. For example, "a\r\nb" gives {0,1,2} and then {3,1,0}.
    const std::size_t break_length = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    lines.push_back({start, length, break_length});
    i += break_length - 1;
    start = i + 1;
  }
  // A text that ends in a break gets no empty last line.
  if (start < text.size()) lines.push_back({start, text.size() - start, 0});
  return lines;
}

bool IsPunctuationMark(char16_t c) {
  if (c < 0x80) {
    // !–/, :–@, [–` and {–~: every printable ASCII character but space, letters and digits.
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
  }
  static constexpr std::array<std::pair<char16_t, char16_t>, 24> kRanges = {{
      {0x00A1, 0x00A1}, {0x00A7, 0x00A7}, {0x00AB, 0x00AB}, {0x00B6, 0x00B7}, {0x00BB, 0x00BB}, {0x00BF, 0x00BF},
      {0x2010, 0x2027}, {0x2030, 0x205E}, {0x2E00, 0x2E52}, {0x3001, 0x3003}, {0x3008, 0x3011}, {0x3014, 0x301F},
      {0x3030, 0x3030}, {0x303D, 0x303D}, {0x30FB, 0x30FB}, {0xFE10, 0xFE19}, {0xFE30, 0xFE52}, {0xFE54, 0xFE61},
      {0xFE63, 0xFE63}, {0xFE68, 0xFE68}, {0xFE6A, 0xFE6B}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40},
  }};
  // U+FF5B–U+FF65 is tested apart from the table.
  if (c >= 0xFF5B && c <= 0xFF65) return true;
  for (const auto& [first, last] : kRanges) {
    if (c >= first && c <= last) return true;
  }
  return false;
}

bool IsLineBlank(char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t'; }

std::u16string_view TrimStart(std::u16string_view line) {
  while (!line.empty() && IsLineBlank(line.front())) line.remove_prefix(1);
  return line;
}

std::u16string_view TrimEnd(std::u16string_view line) {
  while (!line.empty() && IsLineBlank(line.back())) line.remove_suffix(1);
  return line;
}

std::u16string_view TrimBlanks(std::u16string_view line) { return TrimEnd(TrimStart(line)); }

std::size_t CharacterCount(std::u16string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A low surrogate adds nothing only right after a high one, so a lone surrogate of either kind
    // counts as one. For example, D83D DE00 counts 1.
    n += !(IsLowSurrogate(text[i]) && i > 0 && IsHighSurrogate(text[i - 1]));
  }
  return n;
}

std::u16string_view FirstCharacters(std::u16string_view text, std::size_t max) {
  std::size_t units = 0;
  // Stops at `max` characters or at the text's end; `max` 0 gives an empty view.
  for (std::size_t n = 0; units < text.size() && n < max; ++n) {
    const bool pair = units + 1 < text.size() && IsHighSurrogate(text[units]) && IsLowSurrogate(text[units + 1]);
    units += pair ? 2 : 1;
  }
  return text.substr(0, units);
}

bool IsLatinLetterOrDigit(char16_t c) {
  // The last three ranges are the full-width forms, from U+FF21, U+FF41 and U+FF10.
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         (c >= u'Ａ' && c <= u'Ｚ') || (c >= u'ａ' && c <= u'ｚ') || (c >= u'０' && c <= u'９');
}

}  // namespace shuxia
