#include "text/tidy.h"

#include <vector>

#include "text/chapters.h"
#include "text/lines.h"

namespace shuxia {
namespace {

constexpr std::u16string_view kIndent = u"\u3000\u3000";
constexpr std::size_t kShortLine = 24;
constexpr std::size_t kVerseRun = 3;

bool IsMark(char16_t c) { return IsPunctuationMark(c) || (c >= 0x2100 && c <= 0x2BFF) || IsLineBlank(c); }

bool OnlyMarks(std::u16string_view s) {
  for (char16_t c : s) {
    if (!IsMark(c)) return false;
  }
  return true;
}

}  // namespace

Tidied Tidy(std::u16string_view text) {
  const std::vector<Line> lines = SplitLines(text);
  std::vector<std::u16string_view> trimmed(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) trimmed[i] = TrimEnd(text.substr(lines[i].start, lines[i].length));

  // Verse: runs of short text lines.
  std::vector<bool> verse(lines.size(), false);
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t end = i;
    while (end < lines.size() && !trimmed[end].empty() && TrimStart(trimmed[end]).size() <= kShortLine) ++end;
    const std::size_t run = end - i;
    bool is_verse = run >= kVerseRun;
    if (run == 2) is_verse = TrimStart(trimmed[i]).size() == TrimStart(trimmed[i + 1]).size();
    for (std::size_t k = i; k < end; ++k) verse[k] = is_verse;
    i = run == 0 ? i + 1 : end;
  }

  Tidied result;
  result.text.reserve(text.size() + text.size() / 16);
  bool previous_blank = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::u16string_view content = text.substr(line.start, line.length);
    const std::u16string_view line_break = text.substr(line.start + line.length, line.break_length);
    const std::u16string_view kept = trimmed[i];
    result.lines_trimmed += kept.size() != content.size();
    if (kept.empty()) {
      if (previous_blank) {
        ++result.blank_lines_removed;
      } else {
        result.text.append(line_break);
      }
      previous_blank = true;
      continue;
    }
    previous_blank = false;
    const std::u16string_view words = TrimStart(kept);
    if (verse[i] || OnlyMarks(words) || HeadingTitle(kept).has_value()) {
      result.text.append(kept);
    } else {
      result.paragraphs_indented += kept.substr(0, kept.size() - words.size()) != kIndent;
      result.text.append(kIndent).append(words);
    }
    result.text.append(line_break);
  }
  return result;
}

}  // namespace shuxia
