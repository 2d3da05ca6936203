/*
 * Tests the percent-hex text forms: vbGB2UTF writes each UTF-8 byte of the text as % and its
 * uppercase hex with no leading zero, encoding each half of a surrogate pair by itself. z2code
 * puts a two-byte big-endian length of those bytes in front and refuses more than 65535.
 * PercentHexToBytes reads the tokens back, and WritePercentHexFile writes their bytes as a whole
 * file.
 */
#include "packaging/percent_hex.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace shuxia {
namespace {

using testing::Hex;
using testing::ReadBytes;

TEST(VbGB2UTF, ShortFormTokensOfUtf8) {
  struct Case {
    std::u16string text;
    std::string hex;
  } cases[] = {
      {u"", ""},
      {u"A", "%41"},
      {u"A\tB", "%41%9%42"},
      {u"\r\n", "%D%A"},
      {std::u16string(1, u'\0'), "%0"},
      {u"% &", "%25%20%26"},  // no "%" of the text ever reaches the writer as a separator
      {u"é", "%C3%A9"},
      {u"\u00B7", "%C2%B7"},
      {u"\u07FF", "%DF%BF"},
      {u"\u0800", "%E0%A0%80"},
      {u"书", "%E4%B9%A6"},
      {u"书名：", "%E4%B9%A6%E5%90%8D%EF%BC%9A"},
      {u"\uFFFF", "%EF%BF%BF"},
      {u"\U0001F600", "%ED%A0%BD%ED%B8%80"},  // each half of the pair by itself, as readUTF reads it
      {u"\uF8F5", "%EF%A3%B5"},               // outside the code page: never turned into '?'
  };
  // Bytes below 0x10 take a single digit, as %9, %D and %0 show.
  for (const auto& c : cases) EXPECT_EQ(vbGB2UTF(c.text), c.hex);
}

TEST(Z2code, LengthPrefixAtTheEdges) {
  struct Case {
    std::size_t ascii_bytes;
    std::string prefix;
  } cases[] = {
      {0, "%00%00"}, {1, "%00%01"}, {255, "%00%FF"}, {256, "%01%00"}, {300, "%01%2C"},
      {4095, "%0F%FF"}, {4096, "%10%00"}, {65535, "%FF%FF"},
  };
  for (const auto& c : cases) {
    // Each 'a' is one byte written as three characters, so the output is the six-character prefix
    // plus 3 per byte: 300 bytes give %01%2C, that is 0x012C.
    Result<std::string> hex = z2code(std::u16string(c.ascii_bytes, u'a'));
    ASSERT_TRUE(hex.ok()) << c.ascii_bytes;
    EXPECT_EQ(hex.value().substr(0, 6), c.prefix);
    EXPECT_EQ(hex.value().size(), 6 + 3 * c.ascii_bytes);
  }
  EXPECT_EQ(z2code(u"====^-^====").value(), "%00%0B%3D%3D%3D%3D%5E%2D%5E%3D%3D%3D%3D");
  // Three characters of three bytes each make 9: the length counts bytes, not characters.
  EXPECT_EQ(z2code(u"书名：").value().substr(0, 6), "%00%09");
}

TEST(Z2code, RefusesWhatDoesNotFitTwoBytes) {
  EXPECT_EQ(z2code(std::u16string(65536, u'a')).status().kind(), ErrorKind::kTooLong);
  // 21846 x 3 = 65538 bytes, past the two-byte limit, while 21845 x 3 = 65535 just fits.
  EXPECT_EQ(z2code(std::u16string(21846, u'书')).status().kind(), ErrorKind::kTooLong);  // 65538 bytes
  EXPECT_TRUE(z2code(std::u16string(21845, u'书')).ok());                                // 65535 bytes
}

TEST(PercentHexToBytes, BothTokenFormsAndNothingElse) {
  std::string bytes;
  // One- and two-digit tokens are both read, and lowercase hex too.
  EXPECT_TRUE(PercentHexToBytes("%9%41%0A%e4", &bytes));
  EXPECT_EQ(bytes, Hex("09 41 0A E4"));
  // Refused: no percent sign, an empty token, three digits, a non-hex digit and text before the
  // first token.
  for (const char* bad : {"41", "%", "%%41", "%123", "%G1", "x%41"}) {
    EXPECT_FALSE(PercentHexToBytes(bad, &bytes)) << bad;
  }
}

TEST(WritePercentHexFile, LeadingZeroAndWholeReplacement) {
  testing::TempDir dir;
  // With true, a zero byte is written before the decoded bytes.
  ASSERT_TRUE(WritePercentHexFile(dir / "a", "%01%30", true).ok());
  EXPECT_EQ(ReadBytes(dir / "a"), Hex("00 01 30"));
  testing::WriteBytes(dir / "b", std::string(50, 'x'));
  // The 50-byte file is replaced whole by the two decoded bytes.
  ASSERT_TRUE(WritePercentHexFile(dir / "b", "%01%30", false).ok());
  EXPECT_EQ(ReadBytes(dir / "b"), Hex("01 30"));
}

}  // namespace
}  // namespace shuxia
