// The reader's own words, as its sources write them, against the list every volume's glyphs are made from.
#include "packaging/reader_characters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/utf.h"
#include "support/temp_dir.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;

// The characters beyond ASCII of the string and character literals of one Java source, except those written as
// \u escapes; comments are passed over.
std::u16string LiteralCharacters(const std::u16string& java) {
  std::u16string out;
  for (std::size_t i = 0; i < java.size(); ++i) {
    if (java.compare(i, 2, u"//") == 0) {
      i = java.find(u'\n', i);
      if (i == std::u16string::npos) break;
    } else if (java.compare(i, 2, u"/*") == 0) {
      i = java.find(u"*/", i + 2);
      if (i == std::u16string::npos) break;
      ++i;
    } else if (java[i] == u'"' || java[i] == u'\'') {
      const char16_t quote = java[i];
      for (++i; i < java.size() && java[i] != quote; ++i) {
        if (java[i] == u'\\') {
          ++i;  // the escaped character; a \u escape's hex digits are plain ASCII
        } else if (java[i] >= 0x80) {
          out += java[i];
        }
      }
    }
  }
  return out;
}

TEST(ReaderCharacters, AreThoseOfTheReadersLiterals) {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(SHUXIA_READER_SOURCES)) {
    if (entry.path().extension() == ".java") sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  ASSERT_FALSE(sources.empty());
  std::u16string in_order;
  std::set<char16_t> used;
  for (const fs::path& source : sources) {
    for (char16_t c : LiteralCharacters(Utf8ToText(testing::ReadBytes(source)))) {
      if (used.insert(c).second) in_order += c;
    }
  }
  EXPECT_EQ(TextToUtf8(kReaderCharacters), TextToUtf8(in_order))
      << "the reader's words changed: kReaderCharacters in src/packaging/reader_characters.cc must be the second";
}

TEST(ReaderCharacters, SkipsCommentsAndEscapes) {
  EXPECT_EQ(LiteralCharacters(u"// \"注\"\n/* \"释\" */ s = \"书\\u4E66\\\"匣\" + '\\'' + '页'; // \"尾\""), u"书匣页");
}

}  // namespace
}  // namespace shuxia
