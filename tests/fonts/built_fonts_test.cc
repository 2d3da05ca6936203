// The font files this build made from Debian's fonts: each size offered is there, covers what Chinese books use,
// and gives every ideograph the same advance, the size itself (the reader measures them all as one).
#include <gtest/gtest.h>

#include <filesystem>

#include "packaging/font_file.h"

namespace shuxia {
namespace {

TEST(BuiltFonts, EverySizeCoversChineseText) {
  const struct Size {
    int px;
    std::size_t at_least;  // glyphs
    int height_at_most;
  } sizes[] = {{12, 30000, 15}, {13, 30000, 17}, {15, 30000, 18}, {16, 50000, 18}, {24, 30000, 30}, {32, 50000, 41}};
  for (const Size& size : sizes) {
    const std::filesystem::path path = std::filesystem::path(SHUXIA_FONT_DIR) / (std::to_string(size.px) + "px.font");
    Result<FontFile> loaded = LoadFontFile(path);
    ASSERT_TRUE(loaded.ok()) << loaded.status().ToString();
    const FontFile& font = loaded.value();
    EXPECT_EQ(font.px, size.px);
    EXPECT_EQ(font.width, size.px);
    EXPECT_LE(font.height, size.height_at_most) << size.px;
    EXPECT_GE(font.chars.size(), size.at_least) << size.px;
    EXPECT_FALSE(font.notices.empty()) << size.px;
    std::size_t ideographs = 0;
    for (std::size_t i = 0; i < font.chars.size(); ++i) {
      if (font.chars[i] >= 0x4E00 && font.chars[i] <= 0x9FFF) {
        ++ideographs;
        EXPECT_EQ(font.advances[i], size.px) << size.px << " px, U+" << std::hex << static_cast<int>(font.chars[i]);
      }
    }
    EXPECT_GE(ideographs, 20902u) << size.px;  // every ideograph of GBK and of Unicode 1.1
    for (char16_t c : std::u16string_view(u" 09AZaz，。“”《》…—中\u3000\u00A0")) {
      EXPECT_GE(font.Find(c), 0) << size.px << " px lacks U+" << std::hex << static_cast<int>(c);
    }
  }
}

}  // namespace
}  // namespace shuxia
