#include "text/initials.h"

#include <gtest/gtest.h>

#include "text/code_page.h"

namespace shuxia {
namespace {

TEST(GetTextFirstLetter, Examples) {
  struct Case {
    std::u16string_view text;
    std::u16string_view initials;
  } cases[] = {
      {u"三国演义", u"sgyy"},
      {u"红楼梦", u"hlm"},
      {u"啊", u"a"},              // B0 A1, the first level-1 character
      {u"座", u"z"},              // D7 F9, the last
      {u"亍", u" "},              // D8 A1, the first level-2 character
      {u"，", u" "},              // full-width punctuation
      {u"Abc 三国", u"Abc sg"},
      {u"  三国  ", u"sg"},
      {u"", u""},
      {u"   ", u""},
      {u"\u3000三国\u3000", u" sg "},  // only U+0020 is trimmed
      {u"\uF90A", u"j"},          // a compatibility ideograph takes its unified twin's code, BD F0
      {u"\uFFE9\U0001F600", u"???"},  // no code in the code page
      {u"€", u"€"},               // the single byte 0x80
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetTextFirstLetter(c.text), c.initials) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(GetTextFirstLetter, GbkOutsideGb2312GoesByCodeAlone) {
  // C1 40 is not a GB2312 character, but its code falls in the block of l.
  std::u16string c1_40 = AnsiBytesToText("\xC1\x40");
  EXPECT_EQ(GetTextFirstLetter(c1_40), u"l");
  EXPECT_EQ(GetTextFirstLetter(AnsiBytesToText("\x81\x40")), u" ");
}

TEST(GetTextFirstLetter, KeepsTheLengthOfLongTitles) {
  std::u16string title(40000, u'书');  // beyond any 16-bit count
  EXPECT_EQ(GetTextFirstLetter(title), std::u16string(40000, u's'));
}

TEST(PinyinInitialOf, BlockBoundaries) {
  struct Case {
    std::int16_t code;
    char16_t initial;
  } cases[] = {
      {-32768, u' '}, {-20320, u' '}, {-20319, u'a'}, {-20284, u'a'}, {-20283, u'b'}, {-19776, u'b'},
      {-19775, u'c'}, {-19218, u'd'}, {-18710, u'e'}, {-18526, u'f'}, {-18239, u'g'}, {-17922, u'h'},
      {-17418, u'h'}, {-17417, u'j'}, {-16474, u'k'}, {-16212, u'l'}, {-15640, u'm'}, {-15165, u'n'},
      {-14922, u'o'}, {-14915, u'o'}, {-14914, u'p'}, {-14630, u'q'}, {-14149, u'r'}, {-14090, u's'},
      {-13318, u't'}, {-12838, u'w'}, {-12556, u'x'}, {-11847, u'y'}, {-11055, u'z'}, {-10247, u'z'},
      {-10246, u' '}, {-1, u' '},     {0, u'\0'},     {65, u'A'},     {63, u'?'},     {127, u'\x7F'},
  };
  for (const auto& c : cases) EXPECT_EQ(PinyinInitialOf(c.code), c.initial) << c.code;
}

}  // namespace
}  // namespace shuxia
