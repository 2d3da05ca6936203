#include "packaging/chapter_list.h"

#include <gtest/gtest.h>

#include "base/utf.h"
#include "support/temp_dir.h"

namespace shuxia {
namespace {

using testing::Hex;

std::string Describe(const std::vector<Chapter>& chapters) {
  std::string s;
  for (const Chapter& c : chapters) s += std::to_string(c.position) + " " + TextToUtf8(c.title) + "; ";
  return s;
}

// What java.io.DataOutputStream writes for writeShort(4), then writeInt and writeUTF per chapter.
TEST(ChapterListBytes, WhatDataOutputStreamWrites) {
  const Chapter chapters[] = {
      {0, u"楔子（续）"},
      {5, u"第一回 a"},
      {70000, std::u16string(u"x\0y", 3)},  // U+0000 as C0 80
      {1, u"\U0001F4D6"},                   // beyond U+FFFF: two surrogates of three bytes each
  };
  EXPECT_EQ(ChapterListBytes(chapters), Hex("00 04"
                                            " 00 00 00 00 00 0F E6 A5 94 E5 AD 90 EF BC 88 E7 BB AD EF BC 89"
                                            " 00 00 00 05 00 0B E7 AC AC E4 B8 80 E5 9B 9E 20 61"
                                            " 00 01 11 70 00 04 78 C0 80 79"
                                            " 00 00 00 01 00 06 ED A0 BD ED B3 96"));
  EXPECT_EQ(ChapterListBytes({}), Hex("00 00"));
}

// "开卷\r\n第一回 起\r\n甲乙丙丁\r\n第二回 承\r\n戊己": the headings' lines start at 4 and 17.
class VolumeChaptersTest : public ::testing::Test {
 protected:
  const std::u16string text_ = u"开卷\r\n第一回 起\r\n甲乙丙丁\r\n第二回 承\r\n戊己";
  const std::vector<Heading> headings_ = FindHeadings(text_);
};

TEST_F(VolumeChaptersTest, EachVolumeListsItsOwnAndTheChapterItBeginsInside) {
  struct Case {
    const char* name;
    std::size_t start, length;
    std::vector<Chapter> chapters;
  } const cases[] = {
      {"whole book", 0, 26, {{4, u"第一回 起"}, {17, u"第二回 承"}}},
      {"before the first heading", 0, 4, {}},
      {"reaching the first heading's first character", 0, 5, {{4, u"第一回 起"}}},
      {"at a heading", 4, 4, {{0, u"第一回 起"}}},
      {"inside a heading's line", 8, 10, {{0, u"第一回 起（续）"}, {9, u"第二回 承"}}},
      {"inside a chapter's text", 12, 4, {{0, u"第一回 起（续）"}}},
      {"a line break before a heading", 15, 5, {{2, u"第二回 承"}}},
      {"the last part of the last chapter", 24, 2, {{0, u"第二回 承（续）"}}},
      {"empty at the end", 26, 0, {}},
  };
  ASSERT_EQ(headings_.size(), 2u);
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(VolumeChapters(text_, headings_, c.start, c.length)), Describe(c.chapters)) << c.name;
    EXPECT_EQ(VolumeChapterCount(text_, headings_, c.start, c.length), c.chapters.size()) << c.name;
  }
}

// A volume that begins among the blanks in front of a heading begins at that heading, not inside the chapter
// before, and lists it at 0; the volume before it holds none of the title, only the chapter it began inside.
TEST(VolumeChapters, BlanksInFrontOfAHeading) {
  const std::u16string text = u"序\r\n正文\r\n　　第一章\r\n";
  const std::vector<Heading> headings = FindHeadings(text);
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(Describe(VolumeChapters(text, headings, 3, 5)), Describe({{0, u"序（续）"}}));
  EXPECT_EQ(Describe(VolumeChapters(text, headings, 8, 6)), Describe({{0, u"第一章"}}));
}

TEST(VolumeChapters, LongTitlesAreCut) {
  // 40 characters: the longest heading; a blank where the cut falls is not kept.
  const std::u16string long_title = u"第一章 " + std::u16string(25, u'长') + u" " + std::u16string(10, u'尾');
  const std::u16string pair_title = u"第二章 " + std::u16string(25, u'长') + u"\U00020000\U00020000尾";
  const std::u16string text = long_title + u"\n" + pair_title + u"\n正文";
  const std::vector<Heading> headings = FindHeadings(text);
  ASSERT_EQ(headings.size(), 2u);
  const std::size_t second = long_title.size() + 1;
  EXPECT_EQ(Describe(VolumeChapters(text, headings, 0, text.size())),
            Describe({{0, u"第一章 " + std::u16string(25, u'长')},
                      {static_cast<std::int32_t>(second), u"第二章 " + std::u16string(25, u'长') + u"\U00020000"}}));
  // A carried-over title keeps its mark within the same 30 characters.
  EXPECT_EQ(Describe(VolumeChapters(text, headings, second + 1, 3)),
            Describe({{0, u"第二章 " + std::u16string(23, u'长') + u"（续）"}}));
}

TEST(VolumeChapters, AtMost65535ChaptersAVolume) {
  std::u16string text;
  for (int i = 0; i < 65537; ++i) text += u"序\n";
  const std::vector<Heading> headings = FindHeadings(text);
  ASSERT_EQ(headings.size(), 65537u);
  const std::vector<Chapter> all = VolumeChapters(text, headings, 0, text.size());
  ASSERT_EQ(all.size(), kMaxVolumeChapters);
  EXPECT_EQ(all.back().position, 2 * 65534);  // the first ones are kept
  EXPECT_EQ(VolumeChapterCount(text, headings, 0, text.size()), 65537u);
  // From the line break after the first: nothing is carried over, the other headings are the volume's.
  EXPECT_EQ(VolumeChapterCount(text, headings, 1, text.size() - 1), 65536u);
  EXPECT_EQ(ChapterListBytes(all).substr(0, 2), Hex("FF FF"));
}

}  // namespace
}  // namespace shuxia
