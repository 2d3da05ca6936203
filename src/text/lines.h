// The lines of a book's text, and the kinds of character that the heading finder and the text options look at.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace shuxia {

struct Line {
  std::size_t start = 0;         // offset of the line's first character
  std::size_t length = 0;        // characters before its line break
  std::size_t break_length = 0;  // 2 for CR LF, 1 for LF or a lone CR, 0 for a last line without one
};

// The lines of `text` in order. Lines end at CR LF, LF or a lone CR; text after the last break is a line of its
// own; an empty text has no lines.
std::vector<Line> SplitLines(std::u16string_view text);

// ASCII punctuation and symbols, and the punctuation of Chinese and Western text (、。：，《》「」（）【】·…— and
// their kin, in half and full width).
bool IsPunctuationMark(char16_t c);

// The blanks a line may be indented with or end in: U+0020, U+3000 and tab.
bool IsLineBlank(char16_t c);

// `line` without those blanks at its start, at its end, or at both.
std::u16string_view TrimStart(std::u16string_view line);
std::u16string_view TrimEnd(std::u16string_view line);
std::u16string_view TrimBlanks(std::u16string_view line);

// Characters in `text`, a surrogate pair counted once.
std::size_t CharacterCount(std::u16string_view text);

// The first `max` characters of `text` (a surrogate pair is one character and is never split).
std::u16string_view FirstCharacters(std::u16string_view text, std::size_t max);

// True for A–Z, a–z and 0–9, in half and full width.
bool IsLatinLetterOrDigit(char16_t c);

}  // namespace shuxia
