/*
 * Builds an in-memory font of printable ASCII plus the glyph characters asked for, sorted without
 * repeats, each glyph's bits set by a pattern of its character code.
 */
#include "support/font_fixture.h"

#include <algorithm>

namespace shuxia::testing {

FontFile MadeUpFont(int px, std::u16string_view chars) {
  FontFile f;
  f.px = px;
  f.width = px;
  f.height = px + px / 4;
  f.baseline = px;
  f.notices = {"made up " + std::to_string(px)};
  for (char16_t c = 0x20; c < 0x7F; ++c) f.chars.push_back(c);
  for (char16_t c : chars) {
    if (IsGlyphCharacter(c)) f.chars.push_back(c);
  }
  std::sort(f.chars.begin(), f.chars.end());
  f.chars.erase(std::unique(f.chars.begin(), f.chars.end()), f.chars.end());
  const std::size_t record = f.RecordBytes();
  f.cells.assign(f.chars.size() * record, '\0');
  for (std::size_t i = 0; i < f.chars.size(); ++i) {
    const char16_t c = f.chars[i];
    // With px 1, px / 2 is 0 and max lifts the advance to 1.
    f.advances.push_back(static_cast<std::uint8_t>(c >= 0x2E80 ? px : std::max(1, px / 2)));
    for (std::size_t bit = 0; bit < static_cast<std::size_t>(f.width * f.height); ++bit) {
      // Bits are packed highest first in each byte; for A (65), bit 1 is set since 66 is divisible
      // by 3, and the space stays blank.
      if (c != u' ' && (bit + c) % 3 == 0) f.cells[i * record + bit / 8] |= static_cast<char>(0x80 >> bit % 8);
    }
  }
  return f;
}

std::string MadeUpFontBytes(int px, std::u16string_view chars) {
  Result<Deflater> deflater = Deflater::Create(kMinDeflateLevel);
  return FontFileBytes(MadeUpFont(px, chars), deflater.value());
}

}  // namespace shuxia::testing
