#include "text/chapters.h"

#include <array>

#include "text/lines.h"

namespace shuxia {
namespace {

// True when `rest`, what follows a heading's number or word, lets the line be a heading: nothing, or a blank or
// a punctuation mark (and then anything).
bool EndsOrSeparates(std::u16string_view rest) {
  return rest.empty() || IsLineBlank(rest[0]) || IsPunctuationMark(rest[0]);
}

bool IsDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９'); }

bool IsChineseNumber(char16_t c) {
  return IsDigit(c) || std::u16string_view(u"〇零一二两三四五六七八九十百千万").find(c) != std::u16string_view::npos;
}

std::size_t SpanOf(std::u16string_view s, bool (*in)(char16_t)) {
  std::size_t n = 0;
  while (n < s.size() && in(s[n])) ++n;
  return n;
}

// 第 number unit, then the end or a separator. Books typed on a computer often set the number apart with blanks
// ("第 3 章 系统初始化"): blanks may stand on either side of it, never in it.
bool IsNumberedHeading(std::u16string_view line) {
  if (line.empty() || line[0] != u'第') return false;
  std::u16string_view rest = line.substr(1);
  rest.remove_prefix(SpanOf(rest, IsLineBlank));
  const std::size_t digits = SpanOf(rest, IsChineseNumber);
  if (digits == 0) return false;
  rest.remove_prefix(digits);
  rest.remove_prefix(SpanOf(rest, IsLineBlank));
  if (rest.empty() || std::u16string_view(u"章回节卷部篇集").find(rest[0]) == std::u16string_view::npos) return false;
  return EndsOrSeparates(rest.substr(1));
}

bool IsNamedHeading(std::u16string_view line) {
  static constexpr std::array<std::u16string_view, 9> kWords = {u"序",   u"序言", u"序章", u"楔子", u"引子",
                                                                u"前言", u"尾声", u"后记", u"番外"};
  for (std::u16string_view word : kWords) {
    if (line.starts_with(word) && EndsOrSeparates(line.substr(word.size()))) return true;
  }
  return false;
}

bool IsUpperRoman(char16_t c) { return std::u16string_view(u"IVXLCDM").find(c) != std::u16string_view::npos; }
bool IsLowerRoman(char16_t c) { return std::u16string_view(u"ivxlcdm").find(c) != std::u16string_view::npos; }

// Chapter 12, CHAPTER XII, Chapter iv: the word, a number, then the end or a separator.
bool IsEnglishHeading(std::u16string_view line) {
  if (!line.starts_with(u"Chapter") && !line.starts_with(u"CHAPTER")) return false;
  std::u16string_view rest = line.substr(7);
  const std::size_t blanks = SpanOf(rest, IsLineBlank);
  rest.remove_prefix(blanks);
  std::size_t number = SpanOf(rest, IsDigit);
  // A Roman number stands apart from the word: "Chapterix" is no heading.
  if (number == 0 && blanks > 0) number = SpanOf(rest, IsUpperRoman);
  if (number == 0 && blanks > 0) number = SpanOf(rest, IsLowerRoman);
  return number > 0 && EndsOrSeparates(rest.substr(number));
}

}  // namespace

std::optional<std::u16string_view> HeadingTitle(std::u16string_view line) {
  const std::u16string_view title = TrimBlanks(line);
  // Checked on units first: a line of more than twice the limit cannot be short enough. Then the first
  // character, which every heading's form fixes: most lines of a book end here.
  if (title.empty() || title.size() > 2 * kMaxHeadingLength ||
      std::u16string_view(u"第序楔引前尾后番C").find(title[0]) == std::u16string_view::npos ||
      CharacterCount(title) > kMaxHeadingLength) {
    return std::nullopt;
  }
  if (IsNumberedHeading(title) || IsNamedHeading(title) || IsEnglishHeading(title)) return title;
  return std::nullopt;
}

std::vector<Heading> FindHeadings(std::u16string_view text) {
  std::vector<Heading> headings;
  std::size_t start = 0;
  while (start <= text.size()) {
    // A plain loop: find_first_of tries each unit against the whole set, and this runs over every unit.
    std::size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    const std::u16string_view line = text.substr(start, end - start);
    if (std::optional<std::u16string_view> title = HeadingTitle(line)) {
      headings.push_back({start, static_cast<std::size_t>(title->data() - text.data()), std::u16string(*title)});
    }
    if (end == text.size()) break;
    start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
  }
  return headings;
}

}  // namespace shuxia
