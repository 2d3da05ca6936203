/*
 * Checks that TitleProblem gives a Chinese and an English reason why a title cannot name a
 * directory, or none for an acceptable one, and that FileStem makes initials fit a file name.
 */
#include "make/names.h"

#include <gtest/gtest.h>

namespace shuxia {
namespace {

TEST(TitleProblem, RefusesWhatCannotNameADirectory) {
  // Shared by every case whose title holds one of the nine listed characters.
  const std::string kSeparators = "书名不能包含下列字符：\\ / : * ? \" < > |";
  struct Case {
    std::u16string title;
    std::string problem;
  } cases[] = {
      {u"三国演义", ""},
      {u"   ", ""},       // blanks alone pass
      {u"...", ""},
      {u".", "书名不能是“.”或“..”"},
      {u"..", "书名不能是“.”或“..”"},
      {u"../x", kSeparators},
      {u"a/b", kSeparators},
      {u"a\\b", kSeparators},
      {u"a:b", kSeparators},
      {u"a*b", kSeparators},
      {u"a?b", kSeparators},
      {u"a\"b", kSeparators},
      {u"a<b>", kSeparators},
      {u"a|b", kSeparators},
      {u"a\nb", "书名不能包含控制字符"},
      {std::u16string(u"a\0b", 3), "书名不能包含控制字符"},
      {u"a\x7F", "书名不能包含控制字符"},
  };
  // An empty zh message means the title is accepted; "../x" expects the separator message, so the
  // dot message applies only to a title that is exactly "." or "..".
  for (const auto& c : cases) EXPECT_EQ(TitleProblem(c.title).zh, c.problem);
  // The same in English, for the command line.
  EXPECT_EQ(TitleProblem(u"..").en, "the title cannot be \".\" or \"..\"");
  // A tab counts as a control character, like the newline, NUL and U+007F cases above.
  EXPECT_EQ(TitleProblem(u"a\tb").en, "the title cannot hold control characters");
  EXPECT_EQ(TitleProblem(u"a/b").en, "the title cannot hold any of \\ / : * ? \" < > |");
  EXPECT_TRUE(TitleProblem(u"三国演义").empty());
}

TEST(FileStem, ReplacesWhatNoFileNameHolds) {
  struct Case {
    std::u16string initials;
    std::u16string stem;
  } cases[] = {
      {u"sgyy", u"sgyy"},
      {u"Abc sg", u"Abc sg"},
      {u"??", u"__"},        // characters outside the code page
      {u"a:b", u"a_b"},
      {u"", u"book"},
      {u"   ", u"book"},
  };
  // Each unusable character becomes an underscore, and initials that are empty or only blanks
  // become "book".
  for (const auto& c : cases) EXPECT_EQ(FileStem(c.initials), c.stem);
}

}  // namespace
}  // namespace shuxia
