// Chapter headings: the short lines that open a chapter (第三章 风雪山神庙, 楔子, Chapter IV), found in a book's
// text so that each volume can list its chapters and the reader can jump from one to the next.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shuxia {

// The longest line, in characters without its blanks at either end, that can be a heading: longer lines are text.
inline constexpr std::size_t kMaxHeadingLength = 40;

struct Heading {
  std::size_t line_start = 0;   // offset in the text of the heading line's first character
  std::size_t title_start = 0;  // offset of the line's first character that is not a blank
  std::u16string title;         // the line without blanks (U+0020, U+3000, tab) at either end
};

// The heading's title when `line` (one line, without its line break) is a chapter heading; nullopt when it is
// text. With its blanks removed at both ends the line is at most kMaxHeadingLength characters (a character
// beyond U+FFFF counts once) and is
// - 第, a number (0-9, ０-９ or 〇零一二两三四五六七八九十百千万), one of 章回节卷部篇集, then the end or a blank or a
//   punctuation mark and anything;
// - one of 序 序言 序章 楔子 引子 前言 尾声 后记 番外, alone or followed by a blank or a punctuation mark and anything;
// - Chapter or CHAPTER and a number in digits or Roman numerals, alone or followed by a blank or a punctuation mark
//   and anything (a Roman number needs a blank before it).
std::optional<std::u16string_view> HeadingTitle(std::u16string_view line);

// Every heading of `text`, in text order. Lines end at CR LF, LF or a lone CR.
std::vector<Heading> FindHeadings(std::u16string_view text);

}  // namespace shuxia
