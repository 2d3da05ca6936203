/*
 * Checks whether a title can name a directory and turns a title's initials into a file stem. Both
 * share one set of forbidden characters and one control-character test, so a stem never keeps a
 * character that TitleProblem refuses.
 */
#include "make/names.h"

namespace shuxia {
namespace {

constexpr std::u16string_view kForbidden = u"\\/:*?\"<>|";

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

Bilingual TitleProblem(std::u16string_view title) {
  // "." and ".." are tested before the characters so they get their own message.
  if (title == u"." || title == u"..") return {"书名不能是“.”或“..”", "the title cannot be \".\" or \"..\""};
  for (char16_t c : title) {
    if (IsControl(c)) return {"书名不能包含控制字符", "the title cannot hold control characters"};
  }
  if (title.find_first_of(kForbidden) != std::u16string_view::npos) {
    return {"书名不能包含下列字符：\\ / : * ? \" < > |", "the title cannot hold any of \\ / : * ? \" < > |"};
  }
  return {};
}

std::u16string FileStem(std::u16string_view initials) {
  std::u16string stem(initials);
  for (char16_t& c : stem) {
    if (IsControl(c) || kForbidden.find(c) != std::u16string_view::npos) c = u'_';
  }
  // A stem that is empty or only spaces, such as "   ", has no non-space character, so it becomes
  // "book".
  if (stem.find_first_not_of(u' ') == std::u16string::npos) return u"book";
  return stem;
}

}  // namespace shuxia
