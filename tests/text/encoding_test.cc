// Decoding in each encoding, and `auto` on real text: eight Tang poems as simplified Chinese and, through opencc,
// as traditional Chinese (tests/data/books, made by make.sh there), in every encoding a book may come in.
#include "text/encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf.h"
#include "support/iconv.h"
#include "support/temp_dir.h"
#include "text/book.h"
#include "text/charset_detector.h"
#include "text/code_page.h"

namespace shuxia {
namespace {

using testing::Hex;
using testing::Iconv;
using testing::ReadBytes;

std::string Data(const char* name) { return ReadBytes(std::string(SHUXIA_TEST_DATA "/books/") + name); }

struct RealBook {
  const char* name;
  std::string bytes;
  std::string utf8;  // the same text
  Encoding chosen;   // what `auto` takes it for
};

std::vector<RealBook> RealBooks() {
  const std::string simplified = Data("tang.utf8.txt");
  const std::string traditional = Data("tang-tw.utf8.txt");
  return {
      {"GBK, simplified", Data("tang.gbk.txt"), simplified, Encoding::kGbk},
      {"GBK, traditional", Data("tang-tw.gbk.txt"), traditional, Encoding::kGbk},
      {"Big5", Data("tang-tw.big5.txt"), traditional, Encoding::kBig5},
      {"UTF-8", simplified, simplified, Encoding::kUtf8},
      {"UTF-8, traditional", traditional, traditional, Encoding::kUtf8},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + simplified, simplified, Encoding::kUtf8},
      {"UTF-16LE", Iconv(simplified, "UTF-8", "UTF-16LE"), simplified, Encoding::kUtf16Le},
      {"UTF-16BE", Iconv(simplified, "UTF-8", "UTF-16BE"), simplified, Encoding::kUtf16Be},
      {"UTF-16LE with its mark", "\xFF\xFE" + Iconv(simplified, "UTF-8", "UTF-16LE"), simplified, Encoding::kUtf16Le},
      {"UTF-16BE with its mark", "\xFE\xFF" + Iconv(simplified, "UTF-8", "UTF-16BE"), simplified, Encoding::kUtf16Be},
      {"GB18030 with four-byte characters", Iconv(simplified + "㐀𠀀ༀ\r\n", "UTF-8", "GB18030"),
       simplified + "㐀𠀀ༀ\r\n", Encoding::kGbk},
  };
}

TEST(RealBooks, AutoTellsEachEncodingAndDecodesTheWholeText) {
  for (const RealBook& book : RealBooks()) {
    SCOPED_TRACE(book.name);
    const Book decoded = DecodeBook(book.bytes, Encoding::kAuto);
    ASSERT_TRUE(decoded.status.ok()) << decoded.status.ToString();
    EXPECT_EQ(decoded.encoding, book.chosen);
    EXPECT_EQ(TextToUtf8(decoded.text), book.utf8);
    // Named, the encoding decodes it the same.
    const Book named = DecodeBook(book.bytes, book.chosen);
    ASSERT_TRUE(named.status.ok()) << named.status.ToString();
    EXPECT_EQ(named.text, decoded.text);
  }
}

// The window's rule loads what is GBK and refuses the Unicode books; Big5 it cannot tell from GBK.
TEST(RealBooks, TheWindowsRule) {
  for (const RealBook& book : RealBooks()) {
    SCOPED_TRACE(book.name);
    const Book decoded = DecodeBook(book.bytes, Encoding::kGbk);
    switch (book.chosen) {
      case Encoding::kGbk:
        ASSERT_TRUE(decoded.status.ok()) << decoded.status.ToString();
        EXPECT_EQ(TextToUtf8(decoded.text), book.utf8);
        break;
      case Encoding::kBig5: EXPECT_TRUE(decoded.status.ok()); break;  // as ever: GBK's reading of the bytes
      default: EXPECT_EQ(decoded.status.kind(), ErrorKind::kWrongEncoding); break;
    }
  }
}

// The detector on the real books: what `auto` rests on, with room to spare either side of the threshold.
TEST(RealBooks, DetectorConfidences) {
  struct Case {
    const char* file;
    const char* best;
    int at_least;
  } cases[] = {
      {"tang.gbk.txt", "GB18030", 90},
      {"tang-tw.gbk.txt", "GB18030", 90},
      {"tang-tw.big5.txt", "Big5", 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<CharsetMatch> matches = DetectCharsets(Data(c.file));
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(matches.front().name, c.best);
    EXPECT_GE(matches.front().confidence, c.at_least);
    for (const CharsetMatch& m : matches) {
      if (m.name == (std::string(c.best) == "Big5" ? "GB18030" : "Big5")) {
        EXPECT_LT(m.confidence, kBig5Confidence);
      }
    }
  }
}

// Every lead and trail byte pair of code page 936 is a character: the GBK decoder's idea of a bad byte (a lead
// without its trail) is exactly 936's.
TEST(DecodeBytes, EveryTwoByteCodeOf936IsOneCleanCharacter) {
  int failures = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string bytes = {static_cast<char>(lead), static_cast<char>(trail)};
      const Decoded d = DecodeBytes(bytes, Encoding::kGbk);
      if ((!d.clean() || d.text.size() != 1 || d.text[0] == u'\uFFFD') && ++failures <= 5) {
        ADD_FAILURE() << std::hex << lead << " " << trail;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Four-byte sequences decode as GB18030 does, in the middle of code page 936 text, and one that GB18030 leaves
// unassigned is one U+FFFD and a bad byte.
TEST(DecodeBytes, FourByteSequencesInCodePage936) {
  struct Case {
    const char* bytes;
    std::u16string text;
    std::optional<std::uint64_t> bad_at;
  } cases[] = {
      {"80 81 30 81 30 A2 E3", u"€\u0080\uE76C", std::nullopt},
      {"C8 FD 81 39 EE 39 C8 FD", u"三㐀三", std::nullopt},
      {"90 30 81 30", u"\U00010000", std::nullopt},
      {"E3 32 9A 35", u"\U0010FFFF", std::nullopt},
      {"FE 39 FE 39", u"\uFFFD", 0},  // beyond GB18030's last code
      {"41 84 31 A5 30", u"A\uFFFD", 1},
      {"81 30 81", u"\uFFFD0\uFFFD", 0},
      {"C8 FD 00", std::u16string(u"三\0", 2), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Decoded d = DecodeBytes(Hex(c.bytes), Encoding::kGbk);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.bad_at, c.bad_at);
    EXPECT_EQ(AnsiBytesToText(Hex(c.bytes)), c.text);
  }
}

// A large book decoded in parts on several threads gives the very text and first bad byte of one decoding, with
// a fault just before a part's end, in a later part, or none; a book without line feeds stays whole.
TEST(DecodeBytes, PartsOnThreadsJoinIntoTheWhole) {
  auto repeated = [](const std::string& book) {
    std::string bytes;
    while (bytes.size() < 3 * kMinDecodePart + 12345) bytes += book;
    return bytes;
  };
  // `fault` put in place of the bytes just before the first line feed at or after `at` (a fraction of the size).
  auto with_fault = [](std::string bytes, double at, const std::string& fault) {
    const std::size_t feed = bytes.find('\n', static_cast<std::size_t>(at * static_cast<double>(bytes.size())));
    bytes.replace(feed - fault.size(), fault.size(), fault);
    return bytes;
  };
  const std::string gbk = repeated(Data("tang.gbk.txt"));
  const std::string big5 = repeated(Data("tang-tw.big5.txt"));
  struct Case {
    const char* name;
    std::string bytes;
    Encoding encoding;
    bool clean;
  } cases[] = {
      {"GBK", gbk, Encoding::kGbk, true},
      {"GBK, a lead byte before the middle's line feed", with_fault(gbk, 0.5, "A\xC8"), Encoding::kGbk, false},
      {"GBK, a four-byte code and a control in the last third", with_fault(gbk, 0.7, Hex("81 39 EE 39 41 01")),
       Encoding::kGbk, false},
      {"GB18030, a four-byte code at a third", with_fault(gbk, 1.0 / 3, Hex("81 39 EE 39")), Encoding::kGb18030, true},
      {"Big5", big5, Encoding::kBig5, true},
      {"Big5, a bad code in the last quarter", with_fault(big5, 0.8, Hex("A1 20")), Encoding::kBig5, false},
      {"GBK without line feeds", std::string(3 * kMinDecodePart, 'a') + "\xC8", Encoding::kGbk, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded whole = DecodeBytes(c.bytes, c.encoding, 1);
    EXPECT_EQ(whole.clean(), c.clean);
    for (unsigned threads : {2u, 3u, 8u}) {
      SCOPED_TRACE(threads);
      const Decoded parts = DecodeBytes(c.bytes, c.encoding, threads);
      EXPECT_TRUE(parts.text == whole.text);
      EXPECT_EQ(parts.bad_at, whole.bad_at);
    }
  }
}

TEST(Encodings, NamesBothWays) {
  for (Encoding e : {Encoding::kAuto, Encoding::kGbk, Encoding::kGb18030, Encoding::kUtf8, Encoding::kUtf16Le,
                     Encoding::kUtf16Be, Encoding::kBig5}) {
    EXPECT_EQ(EncodingFromName(EncodingName(e)), e) << EncodingName(e);
  }
  EXPECT_EQ(EncodingFromName("UTF-16le"), Encoding::kUtf16Le);
  EXPECT_EQ(EncodingFromName("utf8"), std::nullopt);
  EXPECT_EQ(EncodingFromName(""), std::nullopt);
}

TEST(Utf16ByNuls, LineBreaksDecideThenTheHighBytes) {
  struct Case {
    const char* bytes;
    Encoding order;
  } cases[] = {
      {"41 00", Encoding::kUtf16Le},
      {"00 41", Encoding::kUtf16Be},
      {"00 4E 00 4E 0A 00", Encoding::kUtf16Le},  // 一一 and a line break: the line break wins
      {"4E 00 00 30 00 0A", Encoding::kUtf16Be},
      {"41 00 00 41", Encoding::kAuto},
      {"41 42", Encoding::kAuto},
      {"", Encoding::kAuto},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ByNuls(Hex(c.bytes)), c.order) << c.bytes;
}

}  // namespace
}  // namespace shuxia
