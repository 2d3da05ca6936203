#include "text/tidy.h"

#include <gtest/gtest.h>

#include "base/utf.h"

namespace shuxia {
namespace {

TEST(Tidy, PutsTheBlanksInOrder) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string tidied;
  } const cases[] = {
      {"trailing blanks of every kind", u"　　甲。 \t\u3000\r\n", u"　　甲。\r\n"},
      {"runs of blank lines made one", u"　　甲。\r\n\r\n \r\n\u3000\r\n　　乙。\n", u"　　甲。\r\n\r\n　　乙。\n"},
      {"indentation of blanks made two U+3000",
       u"    第一段写得很长很长很长很长很长很长很长很长很长很长。\n第二段没有缩进，也写得很长很长很长很长很长很长。\n",
       u"　　第一段写得很长很长很长很长很长很长很长很长很长很长。\n　　第二段没有缩进，也写得很长很长很长很长很长很长。"
       u"\n"},
      {"a heading keeps its place", u"第一章 开始\r\n正文写得很长很长很长很长很长很长很长很长很长很长很长。\r\n",
       u"第一章 开始\r\n　　正文写得很长很长很长很长很长很长很长很长很长很长很长。\r\n"},
      {"lines of marks keep theirs", u"　　甲写得很长很长很长很长很长很长很长很长很长很长。\n        ＊＊＊\n——\n",
       u"　　甲写得很长很长很长很长很长很长很长很长很长很长。\n        ＊＊＊\n——\n"},
      {"verse keeps its own indentation", u"    床前明月光，\n    疑是地上霜。\n    举头望明月，\n    低头思故乡。\n",
       u"    床前明月光，\n    疑是地上霜。\n    举头望明月，\n    低头思故乡。\n"},
      {"a couplet of one length", u"春眠不觉晓，\n处处闻啼鸟。\n", u"春眠不觉晓，\n处处闻啼鸟。\n"},
      {"line breaks stay as they were, a last line without one", u"甲写得很长很长很长很长很长很长很长很长。\r乙 ",
       u"　　甲写得很长很长很长很长很长很长很长很长。\r　　乙"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToUtf8(Tidy(c.text).text), TextToUtf8(c.tidied)) << c.name;
  }
}

TEST(Tidy, CountsWhatItDid) {
  const Tidied t = Tidy(
      u"  甲写得很长很长很长很长很长很长很长很长很长很长。  "
      u"\r\n\r\n\r\n\r\n　　乙写得很长很长很长很长很长很长很长很长。\r\n");
  EXPECT_EQ(t.lines_trimmed, 1u);
  EXPECT_EQ(t.blank_lines_removed, 2u);
  EXPECT_EQ(t.paragraphs_indented, 1u);
  EXPECT_EQ(Tidy(t.text).text, t.text) << "tidy twice is tidy once";
}

}  // namespace
}  // namespace shuxia

namespace shuxia {
namespace {

// Where chapters begin (marks): a marked line keeps its blanks as a heading does, a mark on a blank line that goes
// moves to where it was, and a mark inside a paragraph stays on its character past the new indent.
TEST(Tidy, CarriesMarks) {
  const std::u16string text = u"风雪山神庙  \r\n林冲踏着瑞雪。\r\n\r\n\r\n   第二段。\r\n";
  std::vector<std::size_t> marks = {0, 20, 27};  // the title, the second blank line, 段
  const Tidied tidied = Tidy(text, marks);
  EXPECT_EQ(tidied.text, u"风雪山神庙\r\n\u3000\u3000林冲踏着瑞雪。\r\n\r\n\u3000\u3000第二段。\r\n");
  EXPECT_EQ(marks, (std::vector<std::size_t>{0, 20, 24}));
  EXPECT_EQ(tidied.text[marks[2]], u'段');
  EXPECT_EQ(Tidy(text).text.substr(0, 2), u"\u3000\u3000");  // unmarked, the title is a paragraph
}

}  // namespace
}  // namespace shuxia
