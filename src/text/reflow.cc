#include "text/reflow.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/utf.h"
#include "text/chapters.h"
#include "text/lines.h"
#include "text/marks.h"

namespace shuxia {
namespace {

enum class Measure { kCharacters, kColumns };

// The width of one character: a wide one (anything past the Latin, Greek and Cyrillic blocks) takes two columns,
// as it takes two bytes in GBK.
std::size_t WidthOf(char16_t c, Measure measure) {
  if (IsLowSurrogate(c)) return 0;  // a pair counts once
  if (measure == Measure::kCharacters) return 1;
  return c < 0x1100 || (c >= 0xFF61 && c <= 0xFFDC) ? 1 : 2;
}

std::size_t Width(std::u16string_view s, Measure measure) {
  std::size_t w = 0;
  for (char16_t c : s) w += WidthOf(c, measure);
  return w;
}

// The first word of a line: its run of Latin letters and digits, or its first character (a pair whole).
std::u16string_view FirstWord(std::u16string_view s) {
  std::size_t n = 0;
  while (n < s.size() && IsLatinLetterOrDigit(s[n])) ++n;
  if (n == 0 && !s.empty()) n = (s.size() > 1 && IsHighSurrogate(s[0])) ? 2 : 1;
  return s.substr(0, n);
}

// A line as the reflow sees it.
struct LineInfo {
  std::u16string_view content;  // without trailing blanks but one U+0020 (a wrap at a word space keeps it)
  bool blank = false;
  bool heading = false;
  bool indented = false;
};

struct Wrap {
  Measure measure = Measure::kCharacters;
  std::size_t width = 0;  // 0: not hard-wrapped in this measure
  std::size_t full = 0;   // lines that were cut
};

bool NeedsBlank(char16_t before, char16_t after) {
  return IsLatinLetterOrDigit(before) && IsLatinLetterOrDigit(after);  // never after a blank kept
}

// True when `line` was cut at `width`: it is not wider, and the next line's first word would not have fitted
// behind it (behind its blank, when it kept one).
bool WasCut(const LineInfo& line, const LineInfo& next, const Wrap& wrap) {
  if (line.content.empty() || next.content.empty()) return false;
  const std::size_t w = Width(line.content, wrap.measure);
  const bool kept_blank = line.content.back() == u' ';
  if (w - (kept_blank ? 1 : 0) > wrap.width) return false;
  const std::u16string_view word = FirstWord(next.content);
  const std::size_t gap = NeedsBlank(line.content.back(), next.content.front()) ? 1 : 0;
  return w + gap + Width(word, wrap.measure) > wrap.width;
}

bool Joinable(const LineInfo& line, const LineInfo& next) {
  return !line.blank && !line.heading && !next.blank && !next.heading && !next.indented;
}

// The wrap width in one measure: the widest width that at least 3% of the text lines have, when no more than 2%
// are wider, at least 40% of the lines that could be cut were cut there and fewer than half of those end with a
// punctuation mark.
Wrap FindWrap(const std::vector<LineInfo>& lines, Measure measure) {
  Wrap wrap{measure, 0, 0};
  std::vector<std::size_t> widths;
  for (const LineInfo& line : lines) {
    if (!line.blank && !line.heading) widths.push_back(Width(TrimEnd(line.content), measure));
  }
  if (widths.size() < 4) return wrap;
  std::vector<std::size_t> sorted = widths;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t minimum_width = measure == Measure::kCharacters ? 10 : 20;
  std::size_t candidate = 0;
  for (std::size_t i = sorted.size(); i-- > 0;) {
    const std::size_t w = sorted[i];
    const auto count = static_cast<std::size_t>(std::upper_bound(sorted.begin(), sorted.end(), w) -
                                                std::lower_bound(sorted.begin(), sorted.end(), w));
    const auto wider = static_cast<std::size_t>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), w));
    if (wider * 50 > sorted.size()) break;  // more than 2% wider: no narrower width can be the wrap
    if (count * 100 >= sorted.size() * 3) {
      candidate = w;
      break;
    }
    i -= count - 1;
  }
  if (candidate < minimum_width) return wrap;
  Wrap trial{measure, candidate, 0};
  std::size_t could = 0, cut = 0, cut_at_mark = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!Joinable(lines[i], lines[i + 1])) continue;
    ++could;
    if (WasCut(lines[i], lines[i + 1], trial)) {
      ++cut;
      cut_at_mark += IsPunctuationMark(TrimEnd(lines[i].content).back());
    }
  }
  if (could == 0 || cut * 10 < could * 4 || cut_at_mark * 2 >= cut) return wrap;
  trial.full = cut;
  return trial;
}

}  // namespace

Reflowed Reflow(std::u16string_view text, std::span<std::size_t> marks) {
  const std::vector<Line> lines = SplitLines(text);
  std::vector<LineInfo> info;
  info.reserve(lines.size());
  for (const Line& line : lines) {
    const std::u16string_view content = text.substr(line.start, line.length);
    LineInfo li;
    li.content = TrimEnd(content);
    li.blank = li.content.empty();
    // One blank after the text is where a wrap at a word space left it: it stays at the join.
    if (!li.blank && content.size() == li.content.size() + 1 && content.back() == u' ') li.content = content;
    li.heading = !li.blank && (HeadingTitle(content).has_value() || MarkedLine(marks, line.start, content));
    li.indented = !li.blank && IsLineBlank(content.front());
    info.push_back(li);
  }

  // Books are wrapped by character count or by column (GBK bytes); the measure that finds more cut lines wins.
  const Wrap by_characters = FindWrap(info, Measure::kCharacters);
  const Wrap by_columns = FindWrap(info, Measure::kColumns);
  const Wrap& wrap = by_columns.full > by_characters.full ? by_columns : by_characters;

  Reflowed result;
  if (wrap.width == 0) {
    result.text = std::u16string(text);
    return result;
  }
  result.width = wrap.width;
  result.text.reserve(text.size());
  MarkMover marks_moved(marks);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::size_t out = result.text.size();
    if (i + 1 < lines.size() && Joinable(info[i], info[i + 1]) && WasCut(info[i], info[i + 1], wrap)) {
      result.text.append(info[i].content);
      marks_moved.Copied(line.start, line.start + info[i].content.size(), out);
      marks_moved.Collapsed(line.start + info[i].content.size(), line.start + line.length + line.break_length,
                            result.text.size());
      if (NeedsBlank(info[i].content.back(), info[i + 1].content.front())) result.text.push_back(u' ');
      ++result.lines_joined;
    } else {
      result.text.append(text.substr(line.start, line.length + line.break_length));
      marks_moved.Copied(line.start, line.start + line.length + line.break_length, out);
    }
  }
  marks_moved.Ended(result.text.size());
  return result;
}

}  // namespace shuxia
