// The glyph entries of a small volume in two made-up fonts, checked by reading them back as the format says and
// byte for byte against tests/data/golden/glyphs, which the reader's own tests (GlyphsTest) read too: the maker
// and the reader agree on the same bytes. With SHUXIA_UPDATE_GOLDEN=1 the test writes the golden files instead
// (only for a change meant to alter the format).
#include "packaging/glyph_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/utf.h"
#include "packaging/reader_characters.h"
#include "support/temp_dir.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;
using testing::Hex;

// Glyph pixels of the made-up fonts: ink where (x + 2y + c) % 5 == 0, blank for the space. GlyphsTest draws
// the same.
bool Pattern(char16_t c, int x, int y) { return c != u' ' && (x + 2 * y + c) % 5 == 0; }

FontFile MadeUp(int px, int width, int height, int baseline, std::u16string_view chars, const std::string& notice) {
  FontFile f;
  f.px = px;
  f.width = width;
  f.height = height;
  f.baseline = baseline;
  f.notices = {notice};
  f.chars.assign(chars.begin(), chars.end());
  std::sort(f.chars.begin(), f.chars.end());
  f.chars.erase(std::unique(f.chars.begin(), f.chars.end()), f.chars.end());
  f.cells.assign(f.chars.size() * f.RecordBytes(), '\0');
  for (std::size_t i = 0; i < f.chars.size(); ++i) {
    f.advances.push_back(static_cast<std::uint8_t>(f.chars[i] < 0x80 ? px / 2 : px));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t bit = static_cast<std::size_t>(y * width + x);
        if (Pattern(f.chars[i], x, y)) f.cells[i * f.RecordBytes() + bit / 8] |= static_cast<char>(0x80 >> bit % 8);
      }
    }
  }
  return f;
}

std::u16string Ascii() {
  std::u16string s;
  for (char16_t c = 0x20; c < 0x7F; ++c) s += c;
  return s;
}

// Size a: 8 px in cells of 8 x 10 (10 bytes, one chunk), ASCII and four ideographs and marks. Size b: 16 px in
// cells of 16 x 24 (48 bytes, 85 glyphs a chunk: two chunks), only digits, the space, four others and the
// last glyph of all, '~'.
const FontFile kA = MadeUp(8, 8, 10, 8, Ascii() + u"中文书。", "A：字形 a");
const FontFile kB = MadeUp(16, 16, 24, 18, u" 0123456789中书。好~", "B：字形 b");
const std::u16string kText = u"书中，文。9 A\U00020000好\r\n";
const std::u16string kWords = u"书名xyz";

// Reads big-endian numbers off the front of the bytes.
struct Reader {
  std::string_view b;
  std::size_t at = 0;
  unsigned Next(int width) {
    unsigned v = 0;
    for (int i = 0; i < width; ++i) v = v << 8 | static_cast<std::uint8_t>(b.at(at++));
    return v;
  }
};

TEST(GlyphEntries, ReadBackAsTheFormatSays) {
  const FontFile* sizes[] = {&kA, &kB};
  const GlyphEntries g = BuildGlyphEntries(kText, kWords, sizes);
  // Missing from a: ，名 and the two units of U+20000 as one; from b also 文, A, x, y, z.
  EXPECT_EQ(g.missing, (std::vector<std::size_t>{4, 8}));

  ASSERT_FALSE(g.entries.empty());
  EXPECT_EQ(g.entries[0].first, "4");
  Reader index{g.entries[0].second};
  EXPECT_EQ(index.Next(1), 1u);
  const std::size_t notice_bytes = index.Next(2);
  EXPECT_EQ(index.b.substr(index.at, notice_bytes), "A：字形 a\nB：字形 b");
  index.at += notice_bytes;
  const std::size_t n = index.Next(2);
  std::u16string chars;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned step = index.Next(1);
    chars += static_cast<char16_t>(step != 0 ? (chars.empty() ? 0 : chars.back()) + step : index.Next(2));
  }
  // Printable ASCII and those of the text, the words and the reader's that a size has, once each, in order.
  EXPECT_EQ(chars, Ascii() + u"。中书好文") << TextToUtf8(chars);
  EXPECT_EQ(index.Next(1), 2u);

  std::size_t entry = 1;
  for (const FontFile* font : sizes) {
    const std::size_t record = font->RecordBytes(), size = entry == 1 ? 0 : 1;
    EXPECT_EQ(index.Next(1), static_cast<unsigned>(font->px));
    EXPECT_EQ(index.Next(1), static_cast<unsigned>(font->width));
    EXPECT_EQ(index.Next(1), static_cast<unsigned>(font->height));
    EXPECT_EQ(index.Next(1), static_cast<unsigned>(font->baseline));
    const std::size_t per = index.Next(2);
    EXPECT_EQ(per, 4096 / record);
    std::string cells;
    for (std::size_t k = 0; k * per < n; ++k, ++entry) {
      ASSERT_LT(entry, g.entries.size());
      EXPECT_EQ(g.entries[entry].first, GlyphChunkName(size, k));
      EXPECT_EQ(g.entries[entry].second.size(), std::min(per, n - k * per) * record);
      cells += g.entries[entry].second;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const int at = font->Find(chars[i]);
      EXPECT_EQ(index.Next(1), at < 0 ? 0u : font->advances[static_cast<std::size_t>(at)]);
      EXPECT_EQ(cells.substr(i * record, record),
                at < 0 ? std::string(record, '\0') : font->cells.substr(static_cast<std::size_t>(at) * record, record))
          << i;
    }
  }
  EXPECT_EQ(index.at, index.b.size());
  EXPECT_EQ(entry, g.entries.size());
  EXPECT_EQ(g.entries.size(), 1u + 1 + 2);

  const fs::path golden = fs::path(SHUXIA_TEST_DATA) / "golden" / "glyphs";
  if (std::getenv("SHUXIA_UPDATE_GOLDEN") != nullptr) {
    fs::remove_all(golden);
    fs::create_directories(golden);
    for (const auto& [name, bytes] : g.entries) testing::WriteBytes(golden / name, bytes);
  }
  std::string names;
  for (const auto& [name, bytes] : g.entries) {
    EXPECT_EQ(bytes, testing::ReadBytes(golden / name)) << name;
    names += (names.empty() ? "" : " ") + name;
  }
  EXPECT_EQ(testing::ListDir(golden), names);
}

// Ideographs from U+4E00 on, more than the limit, in a one-pixel font: the reader's own characters are kept, the
// text's that come last are left to the phone and counted missing.
TEST(GlyphEntries, BeyondTheLimitThePhoneDraws) {
  std::u16string text;
  for (std::size_t i = 0; i < kMaxVolumeGlyphs + 10; ++i) text += static_cast<char16_t>(0x4E00 + i);
  const FontFile font = MadeUp(1, 1, 1, 1, Ascii() + text + std::u16string(kReaderCharacters), "");
  const FontFile* sizes[] = {&font};
  const GlyphEntries g = BuildGlyphEntries(text, u"", sizes);
  Reader index{g.entries[0].second, 3};
  ASSERT_EQ(index.Next(2), kMaxVolumeGlyphs);
  std::u16string chars;
  for (std::size_t i = 0; i < kMaxVolumeGlyphs; ++i) {
    const unsigned step = index.Next(1);
    chars += static_cast<char16_t>(step != 0 ? (chars.empty() ? 0 : chars.back()) + step : index.Next(2));
  }
  EXPECT_EQ(chars.substr(0, 95), Ascii());
  for (char16_t c : kReaderCharacters) EXPECT_NE(chars.find(c), std::u16string::npos) << TextToUtf8({&c, 1});
  std::size_t listed = 0;
  for (char16_t c : text) listed += chars.find(c) != std::u16string::npos;
  EXPECT_EQ(g.missing, std::vector<std::size_t>{text.size() - listed});
  EXPECT_GT(g.missing[0], 10u);
}

// The status line's digits are listed first, but counted as missing when the text has them and a size lacks them.
TEST(GlyphEntries, TheTextsDigitsCountWhenASizeLacksThem) {
  const FontFile font = MadeUp(1, 1, 1, 1, u" 中", "");
  const FontFile* sizes[] = {&font};
  EXPECT_EQ(BuildGlyphEntries(u"中9", u"", sizes).missing, std::vector<std::size_t>{1});
  EXPECT_EQ(BuildGlyphEntries(u"中", u"", sizes).missing, std::vector<std::size_t>{0});
}

TEST(GlyphChunkName, LetterPerSizeNumberPerChunk) {
  EXPECT_EQ(GlyphChunkName(0, 0), "4a0");
  EXPECT_EQ(GlyphChunkName(7, 12), "4h12");
}

}  // namespace
}  // namespace shuxia
