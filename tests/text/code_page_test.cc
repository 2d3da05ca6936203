/*
 * Checks the code page 936 decoder AnsiBytesToText and the encoder AnsiCodesOf: first on fixed
 * cases, then against a published table file. The PublishedTable fixture parses that file in SetUp
 * into a decode map and a best-fit map, and both fixture tests read those maps. When the file is
 * absent, SetUp skips every fixture test.
 */
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace shuxia {
namespace {

TEST(AnsiBytesToText, DecodesLikeWindows) {
  struct Case {
    std::string gbk;
    std::u16string text;
  } cases[] = {
      {"\xC8\xFD\xB9\xFA", u"三国"},
      {"\x80", u"€"},
      {"\xFF", u"\uF8F5"},
      {"a\r\nb", u"a\r\nb"},
      {"\xC8", u"\uFFFD"},                 // a lone lead byte at the end
      {"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiBytesToText(c.gbk), c.text) << c.gbk;
}

TEST(AnsiBytesToText, InvalidTrailBecomesSubstituteAndDecodingGoesOn) {
  std::u16string text = AnsiBytesToText("\x81\x7F" "A");
  EXPECT_NE(text.find(u'\uFFFD'), std::u16string::npos);
  EXPECT_EQ(text.back(), u'A');
}

// Microsoft's published table for the code page: its MBTABLE and DBCSTABLEs decode, its WCTABLE is the best-fit
// reverse lookup. Every code the table lists must come out the same, and every unit it does not list gives '?'.
class PublishedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(SHUXIA_SHARED_DATA "/windows-936-bestfit.txt", std::ios::binary);
    if (!in) GTEST_SKIP() << "the published table is not beside the project";
    std::string line;
    // `section` decides which map the following "0x" lines fill; DBCSRANGE lines, and anything
    // before the first header, leave it kNone, so their numbers are ignored.
    enum { kNone, kSingle, kDouble, kWide } section = kNone;
    unsigned lead = 0;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string first;
      words >> first;
      if (first == "MBTABLE") section = kSingle;
      else if (first == "DBCSRANGE") section = kNone;
      else if (first == "WCTABLE") section = kWide;
      else if (first == "DBCSTABLE") {
        section = kDouble;
        // The lead byte comes from the DBCSTABLE header line itself; each later line gives only a
        // trail byte, keyed as lead << 8 | trail, so lead 0x81 with trail 0x40 gives key 0x8140.
        lead = static_cast<unsigned>(std::stoul(line.substr(line.find("0x")), nullptr, 16));
      } else if (first.rfind("0x", 0) == 0 && section != kNone) {
        std::string second;
        words >> second;
        auto from = static_cast<unsigned>(std::stoul(first, nullptr, 16));
        auto to = static_cast<unsigned>(std::stoul(second, nullptr, 16));
        if (section == kSingle) decode_[from] = static_cast<char16_t>(to);
        if (section == kDouble) decode_[lead << 8 | from] = static_cast<char16_t>(to);
        if (section == kWide) best_fit_[static_cast<char16_t>(from)] = to;
      }
    }
  }
  std::map<unsigned, char16_t> decode_;
  std::map<char16_t, unsigned> best_fit_;
};

TEST_F(PublishedTable, EveryListedCodeDecodes) {
  // Guards against a misread or truncated file, which would otherwise pass with few or no
  // comparisons.
  ASSERT_GT(decode_.size(), 20000u);
  int mismatches = 0;
  for (const auto& [code, unit] : decode_) {
    std::string bytes;
    // Keys above 0xFF are two bytes, lead byte first; single-byte keys are sent alone.
    if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    std::u16string text = AnsiBytesToText(bytes);
    // Only the first five mismatches are reported, but the count covers all of them.
    if (text != std::u16string(1, unit) && ++mismatches <= 5) ADD_FAILURE() << std::hex << "code " << code;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(PublishedTable, EveryUnitHasTheBestFitCode) {
  std::u16string all;
  // All 65536 units, lone surrogates included, go in one call, so codes[u] is the code of unit u.
  for (unsigned u = 0; u <= 0xFFFF; ++u) all.push_back(static_cast<char16_t>(u));
  std::vector<std::int16_t> codes = AnsiCodesOf(all);
  ASSERT_EQ(codes.size(), all.size());
  int mismatches = 0;
  for (unsigned u = 0; u <= 0xFFFF; ++u) {
    auto it = best_fit_.find(static_cast<char16_t>(u));
    unsigned want = it == best_fit_.end() ? 63 : it->second;
    // Codes are signed 16-bit, so they are cast back before comparing with the table; -20319
    // becomes 0xB0A1.
    auto got = static_cast<std::uint16_t>(codes[u]);
    if (got != want && ++mismatches <= 5) ADD_FAILURE() << std::hex << "U+" << u << " gave " << got;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(AnsiCodesOf, SignedCodesAndNoMapping) {
  std::u16string text = u"A啊\uF90A\uFFE9";
  text.push_back(char16_t{0xD83D});  // half a surrogate pair
  std::vector<std::int16_t> codes = AnsiCodesOf(text);
  // Codes at or above 0x8000 come out negative, which is why 0xBDF0 is written through a cast.
  EXPECT_EQ(codes, (std::vector<std::int16_t>{65, -20319, static_cast<std::int16_t>(0xBDF0), 63, 63}));
}

}  // namespace
}  // namespace shuxia
