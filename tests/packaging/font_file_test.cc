/*
 * Checks the font file format from both ends: a tiny hand-made font must be written as exactly a
 * known head, a deflated glyph table and a CRC. Those bytes must parse back into a font that
 * writes the same bytes and draws the same pixels. Each malformed variant is made by patching
 * bytes, usually resealing them with a fresh CRC so only one fault shows, and must be refused as
 * kBadFormat with a set reason and the path given. Loading goes through the file system and
 * reports a missing file as kRead.
 */
#include "packaging/font_file.h"

#include <gtest/gtest.h>

#include "packaging/data_output.h"
#include "packaging/deflate.h"
#include "support/temp_dir.h"

namespace shuxia {
namespace {

using testing::Hex;

// A 3 px font of two glyphs in cells of 3 x 4: 12 bits, two bytes each.
FontFile Tiny() {
  FontFile f;
  f.px = 3;
  f.width = 3;
  f.height = 4;
  f.baseline = 3;
  f.notices = {"A", "字"};
  // Characters are kept in ascending order, space (U+0020) before U+4E2D; the parser refuses any
  // other order or a repeat.
  f.chars = {u' ', u'中'};
  f.advances = {2, 3};
  // Each glyph takes RecordBytes() = 2 bytes, its 12 bits row by row from the high bit: 5D 20 is
  // 0101 1101 0010 0000, read in threes as 010, 111, 010, 010, with the last four bits unused.
  f.cells = Hex("00 00 5D 20");  // 中: .X. / XXX / .X. / .X.
  return f;
}

// Only the stream is kept, at the same default level FontBytes hands the writer, so the
// hand-sealed files below can equal the writer's output.
std::string Deflated(std::string_view bytes) {
  Result<Deflater> deflater = Deflater::Create(kDefaultDeflateLevel);
  return deflater.value().Deflate(bytes).stream;
}

// `head` and `glyphs` made a font file: the glyphs deflated, the CRC after them.
std::string Sealed(std::string head, std::string_view glyphs = {}) {
  // The CRC is taken over the head and the deflated glyphs together and appended as four
  // big-endian bytes; with no glyphs given, the deflated stream of empty input still goes in.
  head += Deflated(glyphs);
  AppendBigEndian(&head, Crc32(head), 4);
  return head;
}

// Byte offsets the refusal cases patch: 6 is the version, 8 to 11 are px, width, height and
// baseline, 12 to 20 hold the two notices of Tiny(), and 21 to 24 the glyph count, which makes the
// head 25 bytes.
const std::string kTinyHead =
    Hex("53 58 46 4F 4E 54 01 00"  // SXFONT, version 1, 0
        " 03 03 04 03"             // px, width, height, baseline
        " 02 00 01 41 00 03 E5 AD 97"
        " 00 00 00 02");  // two glyphs
// Each character as a two-byte big-endian unit, then one advance byte per glyph, then the cells in
// glyph order.
const std::string kTinyGlyphs =
    Hex("00 20 4E 2D"  // U+0020, U+4E2D
        " 02 03"       // advances
        " 00 00 5D 20");

std::string FontBytes(const FontFile& font) {
  Result<Deflater> deflater = Deflater::Create(kDefaultDeflateLevel);
  return FontFileBytes(font, deflater.value());
}

TEST(FontFile, BytesAndBack) {
  const std::string bytes = FontBytes(Tiny());
  // The writer must produce exactly the hand-built layout, byte for byte.
  EXPECT_EQ(bytes, Sealed(kTinyHead, kTinyGlyphs));
  Result<FontFile> back = ParseFontFile(bytes, "tiny.font");
  ASSERT_TRUE(back.ok()) << back.status().ToString();
  const FontFile& f = back.value();
  // Writing the parsed font again must reproduce the same bytes, so nothing is lost or reordered
  // in the round trip.
  EXPECT_EQ(FontBytes(f), bytes);
  // 3 x 4 = 12 bits rounded up to whole bytes gives 2.
  EXPECT_EQ(f.RecordBytes(), 2u);
  // Find gives the glyph's index, or -1 for a character the font lacks.
  EXPECT_EQ(f.Find(u'中'), 1);
  EXPECT_EQ(f.Find(u'文'), -1);
  std::string drawn;
  for (int y = 0; y < 4; ++y) {
    // Ink(glyph, x, y) of glyph 1, row by row, redraws the pattern the cells encode.
    for (int x = 0; x < 3; ++x) drawn += f.Ink(1, x, y) ? 'X' : '.';
    drawn += '/';
  }
  EXPECT_EQ(drawn, ".X./XXX/.X./.X./");
}

// Every way a file can be wrong is refused with a message, never read past its end.
TEST(FontFile, RefusesWhatIsNotExactlyTheFormat) {
  // The tiny font with `bytes` put at `at` of its head or of its glyphs.
  const auto head = [](std::size_t at, std::string_view bytes) {
    // replace overwrites in place without changing the length, and resealing gives a matching CRC,
    // so the parser meets only the patched fault.
    std::string h = kTinyHead;
    h.replace(at, bytes.size(), bytes);
    return Sealed(h, kTinyGlyphs);
  };
  const auto glyphs = [](std::size_t at, std::string_view bytes) {
    std::string g = kTinyGlyphs;
    g.replace(at, bytes.size(), bytes);
    return Sealed(kTinyHead, g);
  };
  const std::string good = Sealed(kTinyHead, kTinyGlyphs);
  // Reasons are compared whole, so each must match the parser's message exactly.
  const struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a font file of ours"},
      {"another magic", head(0, "SXFONS"), "not a font file of ours"},
      {"a bit flipped",
       [&] {
         std::string b = good;
         // Offset 30 lies past the 25-byte head, inside the deflated glyphs, so the stored CRC no
         // longer matches.
         b[30] ^= 4;
         return b;
       }(),
       "damaged (its CRC does not match)"},
      {"cut short", good.substr(0, 30), "damaged (its CRC does not match)"},
      {"cut short and sealed again",
       [] {
         // The first 20 bytes stop one byte short of the second notice's end, and a fresh CRC lets
         // the parse get past the CRC check to where the notices run out.
         std::string b = kTinyHead.substr(0, 20);
         AppendBigEndian(&b, Crc32(b), 4);
         return b;
       }(),
       "cut short in its notices"},
      {"another version", head(6, Hex("02")), "a font file of another version"},
      {"a cell too wide", head(9, Hex("41")), "a cell of 65 x 4 pixels"},
      {"an empty cell", head(10, Hex("00")), "a cell of 3 x 0 pixels"},
      {"a baseline below the cell", head(11, Hex("05")), "a cell of 3 x 4 pixels"},
      {"too many glyphs", head(21, Hex("00 01 00 01")), "65537 glyphs"},
      {"more glyphs than it holds", head(21, Hex("00 00 00 03")), "its glyphs do not inflate to 3 glyphs"},
      {"fewer glyphs than it holds", head(21, Hex("00 00 00 01")), "its glyphs do not inflate to 1 glyphs"},
      {"no glyphs at all", Sealed(kTinyHead), "its glyphs do not inflate to 2 glyphs"},
      {"glyphs that are not deflated",
       [] {
         // The glyph table stored raw, under a valid CRC, must fail to inflate to the two glyphs
         // the head promises.
         std::string b = kTinyHead + kTinyGlyphs;
         AppendBigEndian(&b, Crc32(b), 4);
         return b;
       }(),
       "its glyphs do not inflate to 2 glyphs"},
      {"characters out of order", glyphs(0, Hex("4E 2D 00 20")), "its characters are out of order or not characters"},
      {"a character twice", glyphs(0, Hex("00 20 00 20")), "its characters are out of order or not characters"},
      {"a control character", glyphs(0, Hex("00 0A")), "its characters are out of order or not characters"},
      {"a surrogate", glyphs(2, Hex("D8 00")), "its characters are out of order or not characters"},
      {"a glyph that does not advance", glyphs(4, Hex("00")), "a glyph that does not advance"},
  };
  for (const Case& c : cases) {
    // The path given here is the one every error must report.
    Result<FontFile> font = ParseFontFile(c.bytes, "/usr/share/shuxia/fonts/3px.font");
    ASSERT_FALSE(font.ok()) << c.name;
    EXPECT_EQ(font.status().kind(), ErrorKind::kBadFormat) << c.name;
    EXPECT_EQ(font.status().path(), "/usr/share/shuxia/fonts/3px.font") << c.name;
    EXPECT_EQ(font.status().reason(), c.reason) << c.name;
  }
  // Every shorter prefix, too.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(ParseFontFile(good.substr(0, n), "f").ok()) << n;
}

TEST(FontFile, LoadSaysWhatWasNotThere) {
  testing::TempDir dir;
  // The fresh temporary directory is empty, so the file is absent and the read fails.
  Result<FontFile> font = LoadFontFile(dir / "12px.font");
  ASSERT_FALSE(font.ok());
  EXPECT_EQ(font.status().kind(), ErrorKind::kRead);
  // Once the bytes are written at that path, the same load succeeds.
  testing::WriteBytes(dir / "12px.font", FontBytes(Tiny()));
  EXPECT_TRUE(LoadFontFile(dir / "12px.font").ok());
}

}  // namespace
}  // namespace shuxia
