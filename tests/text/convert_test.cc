#include "text/convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/utf.h"
#include "support/temp_dir.h"

namespace shuxia {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// What Debian's `opencc` tool makes of `utf8` with the configuration `name`.
std::string OpenccTool(const std::string& utf8, std::string_view name) {
  TempDir dir;
  WriteBytes(dir / "in.txt", utf8);
  const std::string command = "opencc -c " + std::string(name) + ".json -i '" + (dir / "in.txt").string() + "' -o '" +
                              (dir / "out.txt").string() + "'";
  if (std::system(command.c_str()) != 0) return "<opencc failed>";
  return ReadBytes(dir / "out.txt");
}

// Every configuration gives what the opencc tool gives, on verse and on prose with Latin words and blank lines.
TEST(TextConverter, GivesWhatTheOpenccToolGives) {
  const std::string book = ReadBytes(std::string(SHUXIA_TEST_DATA "/books/tang.utf8.txt")) +
                           ReadBytes(std::string(SHUXIA_TEST_DATA "/books/prose.utf8.txt")) +
                           "\r\n\r\n后来，头发干了。";
  const std::string traditional = ReadBytes(std::string(SHUXIA_TEST_DATA "/books/tang-tw.utf8.txt"));
  ASSERT_EQ(ConversionNames().size(), 10u);
  for (std::string_view name : ConversionNames()) {
    SCOPED_TRACE(std::string(name));
    Result<TextConverter> converter = TextConverter::Create(name);
    ASSERT_TRUE(converter.ok()) << converter.status().ToString();
    const std::string input = name.starts_with('s') ? book : traditional;
    EXPECT_EQ(TextToUtf8(converter.value().Convert(Utf8ToText(input))), OpenccTool(input, name));
  }
}

// A NUL cannot end the conversion early, and the text around it is converted.
TEST(TextConverter, ConvertsAroundNulAndKeepsEmptyText) {
  Result<TextConverter> s2t = TextConverter::Create("s2t");
  ASSERT_TRUE(s2t.ok());
  EXPECT_EQ(s2t.value().Convert(std::u16string(u"汉字\0汉字", 5)), std::u16string(u"漢字\0漢字", 5));
  EXPECT_EQ(s2t.value().Convert(u""), u"");
}

// Marks where chapters begin stay on their characters however the text before them grows or shrinks
// (方便面 becomes 泡麵 in s2twp), and the text converts as a whole would.
TEST(TextConverter, CarriesMarks) {
  Result<TextConverter> s2twp = TextConverter::Create("s2twp");
  ASSERT_TRUE(s2twp.ok());
  const std::u16string text = u"方便面\r\n第一章 人工智能\r\n方便面";
  std::vector<std::size_t> marks = {0, 5, 9, 15};
  const std::u16string converted = s2twp.value().Convert(text, marks);
  EXPECT_EQ(converted, s2twp.value().Convert(text));
  EXPECT_EQ(converted, u"泡麵\r\n第一章 人工智慧\r\n泡麵");
  EXPECT_EQ(marks, (std::vector<std::size_t>{0, 4, 8, 14}));
}

TEST(TextConverter, KnowsItsNames) {
  EXPECT_TRUE(IsConversionName("s2twp"));
  EXPECT_FALSE(IsConversionName("S2T"));
  EXPECT_FALSE(IsConversionName("s2t.json"));
  EXPECT_FALSE(IsConversionName("jp2t"));  // OpenCC has it, it is not one of ours
}

}  // namespace
}  // namespace shuxia
