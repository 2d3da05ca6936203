// The converter on small BDF fonts written here (FreeType reads BDF as it reads Debian's PCF files): which glyph
// it takes, where its ink lands in the cell, enlarged sources, and every refusal.
#include "convert.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace shuxia {
namespace {

// One glyph handed to Bdf(): rows run top to bottom, and the first row's length is taken as the
// width of every row.
struct BdfGlyph {
  char32_t c;
  int advance;
  int x, y;                       // the bitmap's lower left corner against the pen and the baseline
  std::vector<std::string> rows;  // 'X' ink, '.' blank; at most 8 wide
};

// A BDF font of `pixels` pixels whose lines reach `ascent` above the baseline and `descent` below.
std::string Bdf(int pixels, int ascent, int descent, const std::vector<BdfGlyph>& glyphs) {
  std::string s = "STARTFONT 2.1\nFONT -test-fixture-medium-r-normal--" + std::to_string(pixels) + "-" +
                  std::to_string(pixels * 10) + "-75-75-c-" + std::to_string(pixels * 10) + "-iso10646-1\n";
  s += "SIZE " + std::to_string(pixels) + " 75 75\nFONTBOUNDINGBOX 8 8 0 -2\n";
  s += "STARTPROPERTIES 5\nPIXEL_SIZE " + std::to_string(pixels) + "\nFONT_ASCENT " + std::to_string(ascent) +
       "\nFONT_DESCENT " + std::to_string(descent) + "\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n";
  s += "ENDPROPERTIES\nCHARS " + std::to_string(glyphs.size()) + "\n";
  for (const BdfGlyph& g : glyphs) {
    const int w = g.rows.empty() ? 0 : static_cast<int>(g.rows[0].size());
    // Each glyph is named and encoded by its decimal code point; SWIDTH is fixed at 500 and only
    // DWIDTH carries the advance.
    s += "STARTCHAR u" + std::to_string(g.c) + "\nENCODING " + std::to_string(g.c) + "\nSWIDTH 500 0\nDWIDTH " +
         std::to_string(g.advance) + " 0\nBBX " + std::to_string(w) + " " + std::to_string(g.rows.size()) + " " +
         std::to_string(g.x) + " " + std::to_string(g.y) + "\nBITMAP\n";
    for (const std::string& row : g.rows) {
      unsigned bits = 0;
      // Column i sets bit 7 - i of one byte, so the leftmost pixel is the highest bit: ".X." gives
      // 0x40 and "XXX" gives 0xE0.
      for (std::size_t i = 0; i < row.size(); ++i) bits |= (row[i] == 'X' ? 0x80u : 0u) >> i;
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", bits);
      s += std::string(hex) + "\n";
    }
    s += "ENDCHAR\n";
  }
  return s + "ENDFONT\n";
}

// The glyph of `c` drawn in its cell, rows joined by '/'.
std::string Drawn(const FontFile& font, char16_t c) {
  const int i = font.Find(c);
  if (i < 0) return "(none)";
  std::string s;
  for (int y = 0; y < font.height; ++y) {
    for (int x = 0; x < font.width; ++x) s += font.Ink(static_cast<std::size_t>(i), x, y) ? 'X' : '.';
    s += '/';
  }
  return s;
}

// Each test gets its own temporary directory; Write stores the bytes there and returns the path
// that ConvertFont is given.
class ConvertTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    testing::WriteBytes(dir_ / name, bytes);
    return dir_ / name;
  }
  testing::TempDir dir_;
};

TEST_F(ConvertTest, EachGlyphFromTheFirstSourceThatHasIt) {
  const auto first = Write("first.bdf", Bdf(4, 4, 1,
                                            {{U' ', 2, 0, 0, {}},
                                             {U'中', 4, 0, 0, {".X.", "XXX", ".X.", ".X."}},
                                             {U'g', 3, 0, -1, {"XX", ".X", "XX"}},
                                             {U'—', 4, 0, 1, {"XXXXX"}},
                                             {U'j', 2, -1, 0, {"XX"}}}));
  const auto second =
      Write("second.bdf",
            Bdf(4, 4, 1, {{U' ', 3, 0, 0, {}}, {U'中', 4, 0, 0, {"XXXX", "XXXX"}}, {U'文', 4, 1, 1, {"XX", "X."}}}));
  ConvertReport report;
  // The first file is listed again as the third source, yet its notice appears once. from_each
  // counts 5 glyphs from the first source (space, 中, g, —, j) and only 文 from the second, whose
  // own space and 中 lose to the first's.
  Result<FontFile> font = ConvertFont(4, {{first, 0, 1, "one"}, {second, 0, 1, "two"}, {first, 0, 1, "one"}}, &report);
  ASSERT_TRUE(font.ok()) << font.status().ToString();
  const FontFile& f = font.value();
  EXPECT_EQ(f.px, 4);
  EXPECT_EQ(f.width, 4);
  EXPECT_EQ(f.height, 5);  // 中 reaches 4 rows up, g one down
  EXPECT_EQ(f.baseline, 4);
  EXPECT_EQ(f.notices, (std::vector<std::string>{"one", "two"}));
  // The list is sorted by code point and holds U+00A0 and U+3000, which neither source defines:
  // the first takes the space's advance, and the second takes the cell's width of 4 and blank ink.
  EXPECT_EQ(std::u16string(f.chars.begin(), f.chars.end()), u" gj\u00A0—\u3000中文");
  // With the baseline at row 4, a bitmap whose bottom sits at y = 0 ends on row 3, so 中's four
  // rows fill rows 0 to 3 and row 4 is left for the descent; g's y = -1 puts its rows on 2 to 4.
  EXPECT_EQ(Drawn(f, u'中'), ".X../XXX./.X../.X../..../");
  EXPECT_EQ(Drawn(f, u'g'), "..../..../XX../.X../XX../");
  EXPECT_EQ(Drawn(f, u'—'), "..../..../XXXX/..../..../");  // its fifth pixel is cut: the cell is 4 wide
  EXPECT_EQ(Drawn(f, u'j'), "..../..../..../XX../..../");  // moved right, into the cell
  // 文 comes from the second source: x = 1 shifts it one column right, and y = 1 lifts its two rows
  // onto rows 1 and 2.
  EXPECT_EQ(Drawn(f, u'文'), "..../.XX./.X../..../..../");
  EXPECT_EQ(f.advances[static_cast<std::size_t>(f.Find(u'\u00A0'))], 2);  // the space's
  EXPECT_EQ(f.advances[static_cast<std::size_t>(f.Find(u'\u3000'))], 4);
  EXPECT_EQ(Drawn(f, u'\u3000'), "..../..../..../..../..../");
  // Only the dash lost ink; j was shifted, not cut, so it is not counted.
  EXPECT_EQ(report.clipped, 1);
  EXPECT_EQ(report.from_each[0], 5);
  EXPECT_EQ(report.from_each[1], 1);
}

// A Latin letter's accents make the cell taller than the face's lines; a tall bracket is cut to them.
TEST_F(ConvertTest, TheCellHoldsAccentsNotTallSymbols) {
  // The font gives ascent 3 and descent 0, but È's five rows from y = 0 reach five rows up. Height
  // and baseline therefore both become 5, and ⎛'s six rows keep only their lower five.
  const auto font = Write("accents.bdf", Bdf(4, 3, 0,
                                             {{U' ', 2, 0, 0, {}},
                                              {U'È', 3, 0, 0, {"X..", "...", "XXX", "XX.", "XXX"}},
                                              {U'⎛', 2, 0, 0, {".X", ".X", "X.", "X.", "X.", "X."}}}));
  Result<FontFile> f = ConvertFont(4, {{font, 0, 1, ""}});
  ASSERT_TRUE(f.ok()) << f.status().ToString();
  EXPECT_EQ(f.value().height, 5);
  EXPECT_EQ(f.value().baseline, 5);
  EXPECT_EQ(Drawn(f.value(), u'È'), "X.../..../XXX./XX../XXX./");
  EXPECT_EQ(Drawn(f.value(), u'⎛'), ".X../X.../X.../X.../X.../");
}

TEST_F(ConvertTest, AnEnlargedSourceFillsIn) {
  const auto small = Write("small.bdf", Bdf(2, 2, 0, {{U' ', 1, 0, 0, {}}, {U'书', 2, 0, 0, {"X.", ".X"}}}));
  const auto large = Write("large.bdf", Bdf(4, 4, 0, {{U' ', 2, 0, 0, {}}, {U'中', 4, 0, 0, {"XXXX"}}}));
  // The 2-pixel font at scale 2 matches the requested 4 pixels. 书, which only that font has, is
  // drawn with each pixel as a 2 by 2 block, and its advance of 2 becomes 4.
  Result<FontFile> font = ConvertFont(4, {{large, 0, 1, ""}, {small, 0, 2, ""}});
  ASSERT_TRUE(font.ok()) << font.status().ToString();
  EXPECT_EQ(Drawn(font.value(), u'书'), "XX../XX../..XX/..XX/");
  EXPECT_EQ(font.value().advances[static_cast<std::size_t>(font.value().Find(u'书'))], 4);
}

TEST_F(ConvertTest, RefusesWhatItCannotRead) {
  const std::string good = Bdf(4, 4, 0, {{U' ', 2, 0, 0, {}}, {U'中', 4, 0, 0, {"XXXX"}}});
  // good is a 4-pixel font: asking it for 5 pixels finds no glyphs, scale 3 does not divide 4, and
  // dropping its last 30 bytes cuts it short.
  const struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
    int px, scale;
    const char* reason;
  } cases[] = {
      {"no file", "", 4, 1, "no such file"},
      {"not a font", "PK\x03\x04 something else entirely", 4, 1, "FreeType: unknown file format"},
      {"cut short", good.substr(0, good.size() - 30), 4, 1, "FreeType: "},
      {"no glyphs of that size", good, 5, 1, "has no glyphs of 5 pixels"},
      {"an enlargement that does not divide the size", good, 4, 3, "cannot be enlarged 3 times"},
      {"no space", Bdf(4, 4, 0, {{U'中', 4, 0, 0, {"XXXX"}}}), 4, 1, "has no space (U+0020)"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path =
        *c.bytes.c_str() == '\0' ? dir_ / "missing.pcf" : Write(std::string(c.name) + ".bdf", c.bytes);
    Result<FontFile> font = ConvertFont(c.px, {{path, 0, c.scale, ""}});
    ASSERT_FALSE(font.ok()) << c.name;
    EXPECT_EQ(font.status().kind(), c.bytes.empty() ? ErrorKind::kRead : ErrorKind::kBadFormat) << c.name;
    EXPECT_EQ(font.status().path(), path) << c.name;
    // The reason only has to appear somewhere in the message, so whatever FreeType adds after
    // "FreeType: " may vary.
    EXPECT_NE(font.status().ToString().find(c.reason), std::string::npos) << c.name << ": " << font.status().ToString();
  }
}

}  // namespace
}  // namespace shuxia
