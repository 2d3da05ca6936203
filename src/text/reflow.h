// Reflow: a hard-wrapped book (every line cut at a fixed width, as scanned and copied books often are) gets its
// paragraphs back, so that the reader can lay them out to the phone's screen.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace shuxia {

struct Reflowed {
  std::u16string text;
  std::size_t lines_joined = 0;  // line breaks removed
  std::size_t width = 0;         // the wrap width found, in characters or in columns; 0: not hard-wrapped
};

// Finds the width the book was wrapped at, in characters or in columns (a wide character two, as GBK counts
// bytes), and joins each line that was cut there to the next. A line was cut when the first word of the next
// line (a run of Latin letters and digits, or one character) would not have fitted behind it. Never joined: a
// line to a blank line, a heading (either way), or a line that begins with blanks (a new paragraph). At a join,
// a single U+0020 ending the line stays (the wrap was at a word space) and other trailing blanks go; between two
// Latin letters or digits one blank stands.
// A book counts as hard-wrapped when most of its lines are full, few are wider than the width, the width is at
// least 10 characters and not most full lines end with a punctuation mark (that is verse); any other book comes
// back unchanged.
// `marks` (offsets into `text`, ascending) are where chapters begin: a line with one at its start (or on its
// indent) is a heading, and each mark is moved to the same character of the result.
Reflowed Reflow(std::u16string_view text, std::span<std::size_t> marks = {});

}  // namespace shuxia
