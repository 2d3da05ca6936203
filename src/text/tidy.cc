/*
 * Rebuilds a book's text line by line. It first trims each line's end, then marks verse runs and
 * chapter-start lines, and only then writes the result, so both of those judgments see the
 * original text. While writing, every input span is reported in input order to the MarkMover,
 * either as copied to an output offset or as collapsed onto one, and Ended closes it.
 */
#include "text/tidy.h"

#include <vector>

#include "text/chapters.h"
#include "text/lines.h"
#include "text/marks.h"

namespace shuxia {
namespace {

constexpr std::u16string_view kIndent = u"\u3000\u3000";
constexpr std::size_t kShortLine = 24;
constexpr std::size_t kVerseRun = 3;

// A mark is punctuation, any code point from U+2100 to U+2BFF, or a blank, so a row of symbols
// with blanks between them still passes OnlyMarks.
bool IsMark(char16_t c) { return IsPunctuationMark(c) || (c >= 0x2100 && c <= 0x2BFF) || IsLineBlank(c); }

// An empty view passes, since no character fails the test.
bool OnlyMarks(std::u16string_view s) {
  for (char16_t c : s) {
    if (!IsMark(c)) return false;
  }
  return true;
}

}  // namespace

Tidied Tidy(std::u16string_view text, std::span<std::size_t> marks) {
  const std::vector<Line> lines = SplitLines(text);
  std::vector<std::u16string_view> trimmed(lines.size());
  // Trimmed once here and shared by the verse pass, the chapter pass and the output loop.
  for (std::size_t i = 0; i < lines.size(); ++i) trimmed[i] = TrimEnd(text.substr(lines[i].start, lines[i].length));

  // Verse: runs of short text lines.
  std::vector<bool> verse(lines.size(), false);
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t end = i;
    while (end < lines.size() && !trimmed[end].empty() && TrimStart(trimmed[end]).size() <= kShortLine) ++end;
    const std::size_t run = end - i;
    bool is_verse = run >= kVerseRun;
    // A run of exactly two lines is verse only when both lines, without their leading blanks, have
    // the same length: 10 and 10 characters pass, 10 and 12 do not. A single short line never
    // counts as verse.
    if (run == 2) is_verse = TrimStart(trimmed[i]).size() == TrimStart(trimmed[i + 1]).size();
    for (std::size_t k = i; k < end; ++k) verse[k] = is_verse;
    // When the line at i is blank or longer than kShortLine, the run is empty, so step one line or
    // the loop would never advance.
    i = run == 0 ? i + 1 : end;
  }

  // Lines where a chapter begins, found before the marks move.
  std::vector<bool> marked(lines.size(), false);
  for (std::size_t i = 0; i < lines.size() && !marks.empty(); ++i)
    marked[i] = MarkedLine(marks, lines[i].start, trimmed[i]);

  Tidied result;
  // Leaves room for added indents: a text of 1600 units reserves 1700.
  result.text.reserve(text.size() + text.size() / 16);
  MarkMover marks_moved(marks);
  bool previous_blank = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::u16string_view content = text.substr(line.start, line.length);
    const std::u16string_view line_break = text.substr(line.start + line.length, line.break_length);
    const std::size_t content_end = line.start + line.length;
    const std::u16string_view kept = trimmed[i];
    // Where this line starts in the output; spans of this line that are dropped collapse onto it.
    const std::size_t out = result.text.size();
    result.lines_trimmed += kept.size() != content.size();
    if (kept.empty()) {
      // Only the first blank line of a run keeps its break. Later ones vanish together with their
      // break, and their marks land at the current end of the output.
      if (previous_blank) {
        ++result.blank_lines_removed;
        marks_moved.Collapsed(line.start, content_end + line.break_length, out);
      } else {
        marks_moved.Collapsed(line.start, content_end, out);
        result.text.append(line_break);
        marks_moved.Copied(content_end, content_end + line.break_length, out);
      }
      previous_blank = true;
      continue;
    }
    previous_blank = false;
    const std::u16string_view words = TrimStart(kept);
    const std::size_t indent = kept.size() - words.size();
    if (verse[i] || OnlyMarks(words) || HeadingTitle(kept).has_value() || marked[i]) {
      result.text.append(kept);
      marks_moved.Copied(line.start, line.start + kept.size(), out);
    } else {
      // Counted only when the old indent was not exactly two U+3000, so no indent, one U+3000 or
      // three U+3000 all count.
      result.paragraphs_indented += kept.substr(0, indent) != kIndent;
      result.text.append(kIndent).append(words);
      // Marks in the old indent move to the start of the new indent; marks in the words shift by
      // the two characters of kIndent.
      marks_moved.Collapsed(line.start, line.start + indent, out);
      marks_moved.Copied(line.start + indent, line.start + kept.size(), out + kIndent.size());
    }
    // The trailing blanks that TrimEnd removed collapse onto the end of the written line, before
    // its break.
    marks_moved.Collapsed(line.start + kept.size(), content_end, result.text.size());
    const std::size_t break_out = result.text.size();
    result.text.append(line_break);
    marks_moved.Copied(content_end, content_end + line.break_length, break_out);
  }
  marks_moved.Ended(result.text.size());
  return result;
}

}  // namespace shuxia
