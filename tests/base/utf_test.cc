/*
 * Checks Utf8ToText and TextToUtf8 on well-formed text, lone surrogates and embedded NULs, and
 * compares every ill-formed UTF-8 case with ICU's conversion using U+FFFD, so replacement counts
 * agree with ICU.
 */
#include "base/utf.h"

#include <gtest/gtest.h>
#include <unicode/ustring.h>

namespace shuxia {
namespace {

// ICU's conversion with U+FFFD for what is ill-formed: the count of replacements to agree with.
std::u16string IcuUtf8ToText(std::string_view utf8) {
  // Each UTF-8 byte yields at most one UTF-16 unit, since a four-byte sequence yields two, and the
  // extra unit leaves room for ICU's terminator.
  std::u16string text(utf8.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &err);
  // On an ICU error the result is empty, so the comparison fails visibly.
  text.resize(U_SUCCESS(err) ? static_cast<std::size_t>(length) : 0);
  return text;
}

TEST(Utf, RoundTripsAndReplacesIllFormedInput) {
  EXPECT_EQ(Utf8ToText("书匣 ok \xF0\x9F\x98\x80"), u"书匣 ok \U0001F600");
  EXPECT_EQ(TextToUtf8(u"书匣 ok \U0001F600"), "书匣 ok \xF0\x9F\x98\x80");
  EXPECT_EQ(TextToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");  // a lone high surrogate
  EXPECT_EQ(TextToUtf8(std::u16string{u'a', char16_t{0xDC00}, u'b'}),
            "a\xEF\xBF\xBD"
            "b");  // a lone low one
  // A NUL is converted like any other character and does not end the text.
  EXPECT_EQ(TextToUtf8(std::u16string(1, u'\0')), std::string(1, '\0'));
}

// One U+FFFD for each maximal ill-formed subsequence, as ICU counts them.
TEST(Utf, IllFormedUtf8AsIcuReplacesIt) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string text;
  } const cases[] = {
      {"a byte that begins nothing",
       "a\xFF"
       "b",
       u"a\uFFFDb"},
      {"a continuation byte alone", "\x80", u"\uFFFD"},
      {"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"a character cut short at the end", "\xE4\xB9", u"\uFFFD"},
      {"a character cut short by ASCII",
       "\xE4\xB9"
       "a",
       u"\uFFFDa"},
      {"four bytes cut short",
       "\xF0\x9F\x98"
       "x",
       u"\uFFFDx"},
      {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"an overlong four-byte form", "\xF0\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"the last character", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"U+FFFF", "\xEF\xBF\xBF", u"\uFFFF"},
      {"a NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToText(c.utf8), c.text) << c.name;
    // Each case must match both its written expectation and ICU.
    EXPECT_EQ(Utf8ToText(c.utf8), IcuUtf8ToText(c.utf8)) << c.name;
  }
}

}  // namespace
}  // namespace shuxia
