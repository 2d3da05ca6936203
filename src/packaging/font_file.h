// A font file: every glyph of one pixel size, as our font converter makes it at build time from Debian's fonts
// and Make reads it to give each volume the glyphs it needs. Each glyph is a cell of `width` x `height` pixels,
// one bit each (1: ink), row after row with no padding between rows, high bit first; the pen stands at the cell's
// left edge and the baseline under row `baseline` - 1. The bytes, big-endian:
//   "SXFONT" 1 0               magic, version 1, a zero byte
//   px width height baseline   one byte each
//   notice count, then per notice: a 16-bit byte count and that many bytes of UTF-8
//   glyph count N              32-bit
//   a raw deflate stream of:
//     N characters             16-bit each, strictly ascending, none below U+0020, none of U+007F..U+009F,
//                              no surrogate
//     N advances               one byte each, at least 1: how far the pen moves after the glyph
//     N cells                  RecordBytes() each, in the order of the characters
//   CRC-32                     of every byte before it
// Deflated, the six sizes take 6 MB installed rather than 18.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "base/status.h"
#include "packaging/deflate.h"

namespace shuxia {

// The largest cell, in pixels each way: the largest size offered is 32 px, and a cell is about 1.2 times that high.
inline constexpr int kMaxGlyphCell = 64;

// Font files are read whole: the largest (32 px) is a few megabytes.
inline constexpr std::uint64_t kMaxFontFileBytes = std::uint64_t{64} << 20;

struct FontFile {
  int px = 0;  // the size's name: the height of an ideograph's em square, in pixels
  int width = 0;
  int height = 0;
  int baseline = 0;                  // rows above the baseline
  std::vector<std::string> notices;  // UTF-8: whose glyphs these are and under which licence
  std::vector<char16_t> chars;
  std::vector<std::uint8_t> advances;
  std::string cells;  // chars.size() * RecordBytes() bytes

  // Bytes of one glyph's cell.
  std::size_t RecordBytes() const {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 7) / 8;
  }
  // The index of `c` among chars, or -1.
  int Find(char16_t c) const;
  // Whether pixel (x, y) of glyph `index` is ink. REQUIRES: index valid, 0 <= x < width, 0 <= y < height.
  bool Ink(std::size_t index, int x, int y) const;
};

// Whether a character can have a glyph in a font file: not a control, not half of a surrogate pair.
constexpr bool IsGlyphCharacter(char32_t c) {
  return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

// The bytes of `font`, its glyphs deflated by `deflater`. REQUIRES: a font ParseFontFile accepts (sizes
// within 1..kMaxGlyphCell, at most 255 notices of at most 65535 bytes, characters as the format says, advances
// of 1..255, cells of the right size).
std::string FontFileBytes(const FontFile& font, Deflater& deflater);

// Reads the bytes of a font file; `path` names it in messages. Fails with kBadFormat and what is wrong: anything
// that is not exactly the format above, a bad CRC included.
Result<FontFile> ParseFontFile(std::string_view bytes, const std::filesystem::path& path);

// Reads and parses the font file at `path`: kRead, kNotRegularFile, kTooLarge or kBadFormat.
Result<FontFile> LoadFontFile(const std::filesystem::path& path, Env& env = Env::Default());

}  // namespace shuxia
