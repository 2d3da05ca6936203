#include "text/reflow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf.h"
#include "support/temp_dir.h"
#include "text/lines.h"

namespace shuxia {
namespace {

using testing::ReadBytes;

// The forty prose paragraphs of the fixture, one a line.
std::vector<std::u16string> Paragraphs() {
  const std::u16string text = Utf8ToText(ReadBytes(std::string(SHUXIA_TEST_DATA "/books/prose.utf8.txt")));
  std::vector<std::u16string> paragraphs;
  for (const Line& line : SplitLines(text)) paragraphs.push_back(text.substr(line.start, line.length));
  return paragraphs;
}

enum class By { kCharacters, kColumns };

std::size_t WidthOf(char16_t c, By by) { return by == By::kCharacters || c < 0x1100 ? 1 : 2; }

// What a wrapping tool makes of one paragraph: lines of at most `width`, cut anywhere in Chinese text, at a blank
// between Latin words (the blank kept at the end of the line, as `fold -s` keeps it, or dropped, as `fmt` does).
std::vector<std::u16string> Wrap(std::u16string_view paragraph, std::size_t width, By by, bool keep_blank) {
  std::vector<std::u16string> lines(1);
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    std::size_t n = 0;  // the next piece: a Latin word with the blank after it, or one character
    while (i + n < paragraph.size() && IsLatinLetterOrDigit(paragraph[i + n])) ++n;
    if (n == 0) n = 1;
    if (i + n < paragraph.size() && paragraph[i + n] == u' ' && n > 1) ++n;
    std::u16string_view piece = paragraph.substr(i, n);
    std::size_t w = 0;
    for (char16_t c : piece) w += WidthOf(c, by);
    const bool ends_in_blank = piece.back() == u' ';
    if (used + w - (ends_in_blank ? 1 : 0) > width && used > 0) {
      if (!keep_blank && lines.back().ends_with(u' ')) lines.back().pop_back();
      lines.emplace_back();
      used = 0;
    }
    lines.back() += piece;
    used += w;
    i += n;
  }
  return lines;
}

std::u16string Join(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const auto& line : lines) text += line + u"\r\n";
  return text;
}

// A book made by wrapping real paragraphs, each indented or after a blank line, with a heading among them, comes
// back as those paragraphs exactly.
TEST(Reflow, GivesBackTheParagraphsOfAWrappedBook) {
  const std::vector<std::u16string> paragraphs = Paragraphs();
  ASSERT_EQ(paragraphs.size(), 40u);
  struct Case {
    const char* name;
    std::size_t width;
    By by;
    bool indented;  // else a blank line between paragraphs
    bool keep_blank;
  } const cases[] = {
      {"30 characters, indented", 30, By::kCharacters, true, true},
      {"36 characters, blank lines", 36, By::kCharacters, false, true},
      {"60 columns, indented", 60, By::kColumns, true, true},
      {"76 columns, blank lines, blanks dropped at Latin words", 76, By::kColumns, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> original, wrapped;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
      if (p == 20) {  // a heading stands alone between the paragraphs
        original.push_back(u"第二章 行为准则");
        wrapped.push_back(u"第二章 行为准则");
        if (!c.indented) original.emplace_back(), wrapped.emplace_back();
      }
      const std::u16string indent = c.indented ? u"\u3000\u3000" : u"";
      std::u16string paragraph = indent + paragraphs[p];
      if (!c.keep_blank) {
        // Dropped blanks come back only between Latin letters: this paragraph keeps to that.
        std::u16string latin;
        for (std::size_t k = 0; k < paragraph.size(); ++k) {
          const bool between_letters = k > 0 && k + 1 < paragraph.size() && IsLatinLetterOrDigit(paragraph[k - 1]) &&
                                       IsLatinLetterOrDigit(paragraph[k + 1]);
          if (paragraph[k] != u' ' || between_letters) latin.push_back(paragraph[k]);
        }
        paragraph = latin;
      }
      original.push_back(paragraph);
      for (const auto& line : Wrap(paragraph, c.width, c.by, c.keep_blank)) wrapped.push_back(line);
      if (!c.indented && p + 1 < paragraphs.size()) original.emplace_back(), wrapped.emplace_back();
    }
    ASSERT_GT(wrapped.size(), original.size() + 50) << "the paragraphs are wrapped";
    const Reflowed reflowed = Reflow(Join(wrapped));
    EXPECT_EQ(TextToUtf8(reflowed.text), TextToUtf8(Join(original)));
    EXPECT_EQ(reflowed.lines_joined, wrapped.size() - original.size());
    EXPECT_EQ(reflowed.width, c.width);
  }
}

// Books that are not hard-wrapped come back unchanged: a paragraph a line, verse of lines of one length, short
// lines.
TEST(Reflow, LeavesAnUnwrappedBookAlone) {
  const std::u16string prose = Utf8ToText(ReadBytes(std::string(SHUXIA_TEST_DATA "/books/prose.utf8.txt")));
  const std::u16string tang = Utf8ToText(ReadBytes(std::string(SHUXIA_TEST_DATA "/books/tang.utf8.txt")));
  std::u16string sanzijing;
  for (int i = 0; i < 40; ++i) sanzijing += u"人之初，性本善。性相近，习相远。\r\n";
  const std::u16string indented_prose = u"\u3000\u3000" + prose;
  for (const std::u16string& book : {prose, tang, sanzijing, indented_prose, std::u16string(u"短\r\n行\r\n")}) {
    const Reflowed reflowed = Reflow(book);
    EXPECT_EQ(reflowed.text, book) << TextToUtf8(book.substr(0, 20));
    EXPECT_EQ(reflowed.lines_joined, 0u);
  }
}

// English text wrapped by `fmt` (the blank at each cut dropped) gets one blank back between the words.
TEST(Reflow, LatinWordsMeetWithOneBlank) {
  std::u16string paragraph;
  for (int i = 0; i < 30; ++i)
    paragraph += u"The quick brown fox jumps over the lazy dog " + Utf8ToText(std::to_string(i)) + u". ";
  paragraph.pop_back();
  std::vector<std::u16string> wrapped;
  for (int p = 0; p < 3; ++p) {
    for (const auto& line : Wrap(paragraph, 40, By::kCharacters, false)) wrapped.push_back(line);
    wrapped.emplace_back();
  }
  const std::u16string original = paragraph + u"\r\n\r\n";
  EXPECT_EQ(TextToUtf8(Reflow(Join(wrapped)).text), TextToUtf8(original + original + original));
}

}  // namespace
}  // namespace shuxia

namespace shuxia {
namespace {

// Where chapters begin (marks): a marked line is a heading, never joined to the line before, even one cut at the
// width; every mark stays on its character.
TEST(Reflow, CarriesMarks) {
  const std::u16string words =
      u"林冲踏着那瑞雪迎着北风飞也似奔到草场门口开了锁入内看时只叫得苦原来天理昭然佑护善人义士";
  std::u16string text;
  auto wrapped = [&](std::size_t from) {
    for (std::size_t i = 0; i < 5; ++i) text += words.substr(from + 12 * i % 36, 12) + u"\r\n";
  };
  wrapped(0);
  const std::size_t title = text.size();
  text += u"风雪山神庙\r\n";
  wrapped(12);
  const std::size_t inside = title + 7 + 14 + 3;  // the fourth character of the second line after the title
  EXPECT_NE(Reflow(text).text.find(words.substr(12, 12) + u"风雪山神庙"), std::u16string::npos);  // unmarked: joined

  std::vector<std::size_t> marks = {title, inside};
  const Reflowed reflowed = Reflow(text, marks);
  ASSERT_GT(reflowed.lines_joined, 0u);
  EXPECT_EQ(reflowed.text.substr(marks[0] - 2, 7), u"\r\n风雪山神庙");
  EXPECT_EQ(reflowed.text[marks[1]], text[inside]);
  EXPECT_EQ(reflowed.text.substr(marks[1] - 3, 12), text.substr(inside - 3, 12));
}

}  // namespace
}  // namespace shuxia
