#include "text/chapters.h"

#include <gtest/gtest.h>

#include "base/utf.h"
#include "text/lines.h"

namespace shuxia {
namespace {

std::string Utf8(std::u16string_view text) { return TextToUtf8(text); }

std::u16string Repeat(std::u16string_view s, int n) {
  std::u16string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Each line, and the title it is a heading with ("" when it is text).
TEST(HeadingTitle, HeadingsAndTheirNearMisses) {
  const std::u16string forty(40, u'字');
  struct Case {
    std::u16string line;
    std::u16string title;
  } const cases[] = {
      // 第, a number, a unit, then the end or a separator
      {u"第三章 风雪山神庙", u"第三章 风雪山神庙"},
      {u"第一百二十回　甄士隐详说太虚情", u"第一百二十回　甄士隐详说太虚情"},
      {u"第12章：夜", u"第12章：夜"},
      {u"第１２章", u"第１２章"},
      {u"第〇卷", u"第〇卷"},
      {u"第两千零一十节,", u"第两千零一十节,"},
      {u"第二部\t上", u"第二部\t上"},
      {u"第三篇《归》", u"第三篇《归》"},
      {u"第四集-完", u"第四集-完"},
      {u"第五回……", u"第五回……"},
      {u"第万章", u"第万章"},
      // numbers set apart by blanks, as books typed on a computer often have them
      {u"第 3 章 系统初始化", u"第 3 章 系统初始化"},
      {u"第3章 系统初始化", u"第3章 系统初始化"},
      {u"第　十二　回", u"第　十二　回"},
      {u"第 12章", u"第 12章"},
      {u"第１２回", u"第１２回"},
      {u"第 1 2 章", u""},     // blanks inside the number
      {u"第 3 名 选手", u""},  // no unit
      {u"第 一次见面", u""},   // no unit after the number
      {u"第 3 章节", u""},     // a unit, then more of the word
      {u"第  章", u""},        // blanks and no number
      {u"第 3 ", u""},
      {u"第一次", u""},      // no unit
      {u"第三章节课", u""},  // a unit, then more of the word
      {u"第三章风雪", u""},  // a title with nothing between
      {u"第章", u""},        // no number
      {u"第", u""},
      {u"第一", u""},
      {u"第壹章", u""},  // not one of the numerals
      {u"第a章", u""},
      {u"他读到第三章 风雪", u""},                       // inside a longer line
      {u"　第三章 风雪山神庙　", u"第三章 风雪山神庙"},  // blanks at both ends are trimmed
      {u" \t　第七回\t ", u"第七回"},
      // named parts of a book
      {u"序", u"序"},
      {u"序言", u"序言"},
      {u"序章 开端", u"序章 开端"},
      {u"序：我的故事", u"序：我的故事"},
      {u"楔子", u"楔子"},
      {u"引子　一", u"引子　一"},
      {u"前言", u"前言"},
      {u"尾声。", u"尾声。"},
      {u"后记", u"后记"},
      {u"番外 之一", u"番外 之一"},
      {u"序幕", u""},
      {u"前言不搭后语", u""},
      {u"番外篇", u""},
      {u"后记得", u""},
      {u"引", u""},
      // English
      {u"Chapter 1", u"Chapter 1"},
      {u"CHAPTER XII The End", u"CHAPTER XII The End"},
      {u"Chapter iv: Loomings", u"Chapter iv: Loomings"},
      {u"Chapter 12.", u"Chapter 12."},
      {u"Chapter12", u"Chapter12"},
      {u"Chapter １", u"Chapter １"},
      {u"chapter 1", u""},  // neither spelling
      {u"Chapter", u""},    // no number
      {u"Chapter one", u""},
      {u"Chapters 2", u""},
      {u"Chapter 1st", u""},
      {u"ChapterIV", u""},   // a Roman number stands apart
      {u"Chapter Ix", u""},  // mixed case is a word
      {u"Chapter Mix", u""},
      // length: 40 characters without the blanks, a character beyond U+FFFF counting once
      {u"第一章 " + forty.substr(4), u"第一章 " + forty.substr(4)},
      {u"第一章 " + forty.substr(3), u""},
      {u"　　第一章 " + forty.substr(4) + u"　", u"第一章 " + forty.substr(4)},
      {u"第一章 " + std::u16string(18, u'字') + Repeat(u"\U00020000", 18),
       u"第一章 " + std::u16string(18, u'字') + Repeat(u"\U00020000", 18)},
      {u"第一章 " + std::u16string(18, u'字') + Repeat(u"\U00020000", 19), u""},
      // empty and blank lines
      {u"", u""},
      {u"　 \t", u""},
  };
  for (const auto& c : cases) {
    std::optional<std::u16string_view> title = HeadingTitle(c.line);
    EXPECT_EQ(Utf8(title.value_or(u"")), Utf8(c.title)) << Utf8(c.line);
  }
}

TEST(FindHeadings, LinesEndAtEveryKindOfBreak) {
  // Offsets: 0 第一回 3 \r\n 5 text 9 \n 10 "　第二回 x" 16 \r 17 尾声 19 \r\n 21 Chapter 2 30 (end, no break)
  const std::u16string text = u"第一回\r\n正文正文\n　第二回 x\r尾声\r\nChapter 2";
  const std::vector<Heading> headings = FindHeadings(text);
  struct Expected {
    std::size_t line_start, title_start;
    std::u16string title;
  } const expected[] = {
      {0, 0, u"第一回"},
      {10, 11, u"第二回 x"},
      {17, 17, u"尾声"},
      {21, 21, u"Chapter 2"},
  };
  ASSERT_EQ(headings.size(), std::size(expected));
  for (std::size_t i = 0; i < headings.size(); ++i) {
    EXPECT_EQ(headings[i].line_start, expected[i].line_start) << i;
    EXPECT_EQ(headings[i].title_start, expected[i].title_start) << i;
    EXPECT_EQ(Utf8(headings[i].title), Utf8(expected[i].title)) << i;
  }
  EXPECT_TRUE(FindHeadings(u"").empty());
  EXPECT_TRUE(FindHeadings(u"\r\n\r\n").empty());
  EXPECT_EQ(FindHeadings(u"\n\n序\n").size(), 1u);
  EXPECT_EQ(FindHeadings(u"\n\n序\n")[0].line_start, 2u);
}

TEST(FirstCharacters, NeverSplitsASurrogatePair) {
  const std::u16string text = u"a\U00020000b";
  EXPECT_EQ(FirstCharacters(text, 1), u"a");
  EXPECT_EQ(FirstCharacters(text, 2), u"a\U00020000");
  EXPECT_EQ(FirstCharacters(text, 3), text);
  EXPECT_EQ(FirstCharacters(text, 9), text);
  EXPECT_EQ(FirstCharacters(u"\xD800x", 1), u"\xD800");  // a lone surrogate is one character
}

}  // namespace
}  // namespace shuxia
