// A volume's glyph entries: the glyphs of every character the volume shows (its text, its title and the other
// words of its own, the reader's words, printable ASCII, the fonts' notice), at each pixel size asked, taken from
// the installed font files, so that the reader draws them on any phone, with or without a Chinese font. The
// index `4` lists the characters and their advances; the glyphs themselves lie in chunks of at most
// kGlyphChunkBytes, so a phone holds only those it is drawing. docs/glyph-entry.md describes the bytes:
//   4      version (1), the notice (writeUTF), the glyph count N (16-bit), the N characters in ascending order
//          (glyph g is the g-th), each as its difference from the one before in a byte (from 0 for the first),
//          or a 0 byte and the character (16-bit); the size count S (8-bit), then per size: px, cell width, cell
//          height, rows above the baseline (8-bit each), glyphs per chunk G (16-bit), N advances (8-bit each, 0
//          where this size has no glyph)
//   4a0 …  size a's chunks (b, c, … the next sizes'): chunk k holds glyphs k*G to k*G+G-1 (fewer in the last),
//          each a cell of width x height bits, row after row, high bit first, padded to a whole byte
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "packaging/font_file.h"

namespace shuxia {

inline constexpr std::string_view kGlyphIndexEntry = "4";
// The reader keeps 2 bytes a character, one more for each size and 2 more for the size in use: 80 KB for this many
// at one size, more than a phone of 256 KB can spare. Past this many distinct characters (no real book comes
// near), the ones the reader needs last are drawn with the phone's own font.
inline constexpr std::size_t kMaxVolumeGlyphs = 16384;
// A chunk is read whole (a phone's runtime may inflate a whole entry into its heap); small chunks cost more
// entries and deflate worse. 4 KB keeps both small: see docs/glyph-entry.md.
inline constexpr std::size_t kGlyphChunkBytes = 4096;
// Sizes one volume can carry.
inline constexpr std::size_t kMaxGlyphSizes = 8;

struct GlyphEntries {
  // (name, bytes): the index first, then each size's chunks in order.
  std::vector<std::pair<std::string, std::string>> entries;
  // Per size: how many distinct characters of the volume's text and words the size has no glyph for (the
  // phone's font draws them). A character beyond U+FFFF counts once.
  std::vector<std::size_t> missing;
};

// Per size: how many distinct characters of `text` and `words` it has no glyph for, counted as
// GlyphEntries::missing counts them but for any number of characters: for a whole book, what Make reports.
std::vector<std::size_t> MissingGlyphs(std::u16string_view text, std::u16string_view words,
                                       std::span<const FontFile* const> sizes);

// The most distinct characters of any `window` consecutive characters of `text` that a size has, leaving out
// those every volume's entries list (printable ASCII, the reader's words): how many glyphs a page of the text
// can add to a volume.
std::size_t MostGlyphsInWindow(std::u16string_view text, std::size_t window, std::span<const FontFile* const> sizes);

// The name of chunk `chunk` of the size at `size_index`: "4a0", "4a1", … "4b0".
std::string GlyphChunkName(std::size_t size_index, std::size_t chunk);

// The glyph entries of a volume whose part text is `text` and whose other words of its own (title, author,
// maker, the next volume's file name) are `words`, at each of `sizes` in the order given (the reader opens in
// the first). REQUIRES: 1 to kMaxGlyphSizes sizes, none null.
GlyphEntries BuildGlyphEntries(std::u16string_view text, std::u16string_view words,
                               std::span<const FontFile* const> sizes);

}  // namespace shuxia
