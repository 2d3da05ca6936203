// Pinyin initials: a text with its Chinese characters replaced by the first letter of their reading, so that a
// Chinese book name can name files on phones that take only ASCII names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shuxia {

// The initial for one code page 936 character code (see AnsiCodesOf). A code of 0 or more is a single-byte
// character and gives itself; a negative code gives the lower-case letter of its GB2312 level-1 block, or a blank.
char16_t PinyinInitialOf(std::int16_t code);

// `strText` without its leading and trailing U+0020 blanks, each character replaced by PinyinInitialOf its code.
// The result has exactly as many characters as the trimmed text. Any length.
std::u16string GetTextFirstLetter(std::u16string_view strText);

}  // namespace shuxia
