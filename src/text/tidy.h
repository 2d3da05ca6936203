// Tidy: the blanks of a book's lines put in order, as the reader shows them best.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace shuxia {

struct Tidied {
  std::u16string text;
  std::size_t lines_trimmed = 0;        // lines that lost trailing blanks
  std::size_t blank_lines_removed = 0;  // blank lines beyond the first of a run
  std::size_t paragraphs_indented = 0;  // paragraphs whose indentation changed
};

// Removes the trailing blanks (U+0020, U+3000, tab) of every line, makes each run of blank lines one, and
// indents each paragraph (a line of text) by exactly two U+3000. Kept as they are, but for trailing blanks:
// headings; lines of nothing but marks and symbols (＊＊＊, ——, ☆☆☆); verse, taken to be runs of at least three
// short lines (at most 24 characters) or of two short lines of one length. Line breaks stay as they were.
// `marks` (offsets into `text`, ascending) are where chapters begin: a line with one at its start (or on its
// indent) is kept as a heading is, and each mark is moved to the same character of the result (a mark in blanks
// that go, to where they were).
Tidied Tidy(std::u16string_view text, std::span<std::size_t> marks = {});

}  // namespace shuxia
