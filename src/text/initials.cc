#include "text/initials.h"

#include <array>

#include "text/code_page.h"

namespace shuxia {
namespace {

struct Block {
  std::int16_t lowest;  // the first code of the block, signed
  char16_t letter;
};

// GB2312 level 1 is ordered by reading: each block starts at the first character whose reading starts with the
// letter. Searched from the top down; the first bound a code reaches decides.
constexpr std::array<Block, 24> kBlocks = {{
    {-10246, u' '}, {-11055, u'z'}, {-11847, u'y'}, {-12556, u'x'}, {-12838, u'w'}, {-13318, u't'},
    {-14090, u's'}, {-14149, u'r'}, {-14630, u'q'}, {-14914, u'p'}, {-14922, u'o'}, {-15165, u'n'},
    {-15640, u'm'}, {-16212, u'l'}, {-16474, u'k'}, {-17417, u'j'}, {-17922, u'h'}, {-18239, u'g'},
    {-18526, u'f'}, {-18710, u'e'}, {-19218, u'd'}, {-19775, u'c'}, {-20283, u'b'}, {-20319, u'a'},
}};

}  // namespace

char16_t PinyinInitialOf(std::int16_t code) {
  if (code >= 0) {
    return code < 0x80 ? static_cast<char16_t>(code) : AnsiSingleByteChar(static_cast<std::uint8_t>(code));
  }
  for (const Block& block : kBlocks) {
    if (code >= block.lowest) return block.letter;
  }
  return u' ';
}

std::u16string GetTextFirstLetter(std::u16string_view strText) {
  // Only U+0020 is trimmed: an ideographic space at either end is part of the name and becomes a blank initial.
  std::size_t first = strText.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  std::size_t last = strText.find_last_not_of(u' ');
  std::u16string_view trimmed = strText.substr(first, last - first + 1);
  std::u16string initials;
  initials.reserve(trimmed.size());
  for (std::int16_t code : AnsiCodesOf(trimmed)) initials.push_back(PinyinInitialOf(code));
  return initials;
}

}  // namespace shuxia
