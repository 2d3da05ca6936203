// Arbitrary UTF-16 text through GetTextFirstLetter. What holds for every input:
// - the result has exactly as many characters as the input without its leading and trailing U+0020;
// - each character depends on its input character alone, and an ASCII character stays itself;
// - a surrogate unit becomes '?';
// - every other character becomes a table letter, a blank, '?', or a single-byte character of code page 936.
//   The last is not always the input's own: Windows' best-fit lookup maps many characters outside the code
//   page to an ASCII look-alike (U+00AA ª gives "a", U+00D0 Ð gives "D"), and that is then its own initial.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "text/code_page.h"
#include "text/initials.h"

using namespace shuxia;

namespace {

bool IsTableLetter(char16_t c) {
  static constexpr std::u16string_view kLetters = u"abcdefghjklmnopqrstwxyz";
  return kLetters.find(c) != std::u16string_view::npos;
}

bool IsSingleByteChar(char16_t c) {
  static const std::u16string kSingles = [] {
    std::u16string singles;
    for (unsigned b = 0; b < 256; ++b) singles.push_back(AnsiSingleByteChar(static_cast<std::uint8_t>(b)));
    return singles;
  }();
  return kSingles.find(c) != std::u16string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));

  const std::u16string initials = GetTextFirstLetter(text);
  const std::size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) {
    FUZZ_CHECK(initials.empty(), "blanks gave %zu initials", initials.size());
    return 0;
  }
  const std::size_t last = text.find_last_not_of(u' ');
  const std::u16string_view trimmed = std::u16string_view(text).substr(first, last - first + 1);
  FUZZ_CHECK(initials.size() == trimmed.size(), "%zu initials for %zu characters", initials.size(), trimmed.size());

  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const char16_t in = trimmed[i];
    const char16_t out = initials[i];
    if (i < 16) {
      const std::u16string alone = GetTextFirstLetter(std::u16string(1, in));
      // A lone blank is trimmed away; inside a text it is its own initial.
      FUZZ_CHECK(in == u' ' ? alone.empty() : alone == std::u16string(1, out), "U+%04X depends on its neighbours", in);
    }
    if (in < 0x80) {
      FUZZ_CHECK(out == in, "ASCII U+%04X became U+%04X", in, out);
    } else if (in >= 0xD800 && in <= 0xDFFF) {
      FUZZ_CHECK(out == u'?', "surrogate U+%04X became U+%04X", in, out);
    } else {
      FUZZ_CHECK(IsTableLetter(out) || out == u' ' || out == u'?' || out == in || IsSingleByteChar(out),
                 "U+%04X became U+%04X", in, out);
    }
  }
  return 0;
}
