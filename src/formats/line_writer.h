// The book's text as the content of HTML elements flows into it, by the rules a browser lays text out with: white
// space collapses to one blank (none at a line's start or end, and none where a line break in the source stood
// between two Chinese characters), a block ends its line, <br> always does, preformatted text keeps its blanks and
// line breaks. Lines end in CR LF, as in the books that Windows made.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace shuxia {

// A position not known: an anchor with no text after it in its document, until the document ends.
inline constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

class LineWriter {
 public:
  // Text of the document, UTF-8 (REQUIRES: well-formed). Outside preformatted text a run of HTML white space
  // (U+0020, tab, CR, LF, form feed) is one blank at most; U+00A0, U+3000 and other blanks are characters.
  void Text(std::string_view utf8);
  // Inside preformatted text (nested: each Enter has its Leave) blanks stay and a line feed breaks the line.
  void EnterPreformatted() { ++preformatted_; }
  void LeavePreformatted() {
    if (preformatted_ > 0) --preformatted_;
  }
  // <br>: the line ends here, even when it is empty (so two make a blank line); none is added at the end of a
  // block or of the text, where the line ends anyway.
  void LineBreak();
  // The start or end of a block: the line ends here when it holds text.
  void EndBlock();
  // Between the cells of a table's row: an ideographic space, when text stands on either side.
  void EndCell();

  // An anchor here: its position is that of the next character written (after a line break due before it), or
  // the end of the text when none follows. Returns its number for Position.
  std::size_t Anchor();
  // The position of anchor `anchor`, kNoPosition while no character has followed it.
  std::size_t Position(std::size_t anchor) const { return anchors_[anchor]; }

  // Room for `units` UTF-16 units of text, so that a document's text is not copied as it grows.
  void Reserve(std::size_t units) { text_.reserve(units); }

  // The text so far, anchors still waiting not yet placed.
  const std::u16string& text() const { return text_; }
  // Places the anchors still waiting at the end of the text and hands the text over.
  std::u16string Finish();

 private:
  void Put(char32_t c);  // one character, after what is due before it
  void PutRaw(char32_t c);

  std::u16string text_;
  std::vector<std::size_t> anchors_;
  std::vector<std::size_t> waiting_;  // anchors placed by the next character
  int preformatted_ = 0;
  bool line_has_text_ = false;
  bool break_due_ = false;        // a block ended a line that held text
  bool blank_due_ = false;        // white space since the last character
  bool blank_had_break_ = false;  // and a line feed among it
  bool cell_due_ = false;
  char32_t last_ = 0;
};

// True for the characters between which a line break in the source is no blank: Chinese, Japanese and the
// full-width forms (East Asian wide and full-width characters, Hangul aside, whose words are spaced).
bool IsWideCharacter(char32_t c);

}  // namespace shuxia
