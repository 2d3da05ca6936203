// Books that come as more than plain text (EPUB, HTML): their text, the chapters they name themselves, and what
// their metadata says of them, for the Make rules that follow as for a plain-text book's text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/chapters.h"
#include "text/encoding.h"

namespace shuxia {

enum class BookFormat { kText, kEpub, kHtml };

// By the file name's extension, in any case: .epub is kEpub; .html, .htm and .xhtml are kHtml; anything else
// (.txt, none) kText.
BookFormat FormatOfBook(const std::filesystem::path& name);

struct FormattedBook {
  std::u16string text;  // lines end in CR LF
  // The chapters the book names itself (an EPUB's table of contents, an HTML file's heading elements), in text
  // order at strictly ascending positions, each with line_start == title_start == its position; empty when it
  // names none, and then the heading finder is left to find them in the text.
  std::vector<Heading> headings;
  std::u16string title;                 // from its metadata; empty when it has none
  std::u16string author;                // from its metadata (several authors joined by 、); empty when it has none
  Encoding encoding = Encoding::kUtf8;  // what its text was decoded from (an EPUB's: that of its first document)
};

// A chapter as a book names it: where its target begins in the text, and its title as given.
struct NamedChapter {
  std::size_t position = 0;
  std::u16string title;
};

// The headings of `chapters` in `text`, as FormattedBook::headings holds them: in order of position (the book's
// order where positions are equal), chapters at one position made one with their titles joined by a blank, a
// chapter without a title given the line at its position (trimmed, at most kMaxHeadingLength characters), and
// chapters at the text's end or past it left out (they have no text).
std::vector<Heading> NamedHeadings(std::vector<NamedChapter> chapters, std::u16string_view text);

}  // namespace shuxia
