// The page's conversions against the OpenCC library's: the tables exported from the machine's OpenCC at configure
// time (cmake/conversion_tables.cmake), applied by ConversionTables, give what the library gives.
#include "text/conversion_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf.h"
#include "support/temp_dir.h"
#include "text/convert.h"
#include "text/convert_pieces.h"

namespace shuxia {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::filesystem::path kTables = SHUXIA_CONVERSION_TABLES_DIR;

// Every phrase of the configuration's dictionaries and every value they give, run together 40 to a line: phrases
// that overlap and compete for the longest match, in both scripts.
std::string EveryPhrase(std::string_view name) {
  std::string text;
  int on_line = 0;
  const std::string configuration = ReadBytes(kTables / (std::string(name) + ".conversion"));
  for (std::size_t at = 0; at < configuration.size();) {
    std::size_t end = configuration.find_first_of(" \n", at);
    const std::string table_name = configuration.substr(at, end - at);
    at = end + 1;
    if (table_name.empty()) continue;
    const std::string table = ReadBytes(kTables / (table_name + ".table"));
    for (std::size_t line = 0; line < table.size();) {
      std::size_t line_end = table.find('\n', line);
      for (char c : table.substr(line, line_end - line)) {
        if (c != '\t' && c != ' ') text.push_back(c);
      }
      if (++on_line >= 40) {
        text += "\n";
        on_line = 0;
      }
      line = line_end + 1;
    }
  }
  return text;
}

// Where two long texts first differ, with the lines there; empty when they are equal.
std::string FirstDifference(const std::string& tables, const std::string& opencc) {
  if (tables == opencc) return "";
  std::size_t at = 0;
  while (at < tables.size() && at < opencc.size() && tables[at] == opencc[at]) ++at;
  auto line = [at](const std::string& text) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::size_t begin = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    const std::size_t start = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(start, end - start);
  };
  return "at byte " + std::to_string(at) + ":\n  tables: " + line(tables) + "\n  OpenCC: " + line(opencc);
}

// Each configuration gives OpenCC's result on every phrase of its dictionaries, on verse and prose in both
// scripts, and around a NUL.
TEST(ConversionTables, GiveWhatOpenccGives) {
  static constexpr char kNul[] = "汉字\0後來，頭髮乾了。\r\n";
  const std::string books = ReadBytes(std::string(SHUXIA_TEST_DATA "/books/tang.utf8.txt")) +
                            ReadBytes(std::string(SHUXIA_TEST_DATA "/books/prose.utf8.txt")) +
                            ReadBytes(std::string(SHUXIA_TEST_DATA "/books/tang-tw.utf8.txt")) +
                            std::string(kNul, sizeof kNul - 1);
  for (std::string_view name : ConversionNames()) {
    SCOPED_TRACE(std::string(name));
    Result<ConversionTables> tables = ConversionTables::Load(kTables, name);
    ASSERT_TRUE(tables.ok()) << tables.status().ToString();
    Result<TextConverter> opencc = TextConverter::Create(name);
    ASSERT_TRUE(opencc.ok()) << opencc.status().ToString();
    const std::u16string text = Utf8ToText(EveryPhrase(name) + books);
    const std::u16string converted =
        ConvertByPieces(text, [&](std::string_view piece) { return tables.value().Convert(piece); });
    EXPECT_NE(converted, text);
    EXPECT_EQ(FirstDifference(TextToUtf8(converted), TextToUtf8(opencc.value().Convert(text))), "");
  }
}

// A table folder that cannot be used is refused with the file (and the line) at fault.
TEST(ConversionTables, RefuseWhatTheyCannotUse) {
  struct Case {
    const char* what;
    std::string configuration;
    std::string table;
    ErrorKind kind;
    std::string path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"no configuration", "", "", ErrorKind::kRead, "", ""},
      {"a missing table", "One\nOne\n", "", ErrorKind::kRead, "One.table", ""},
      {"a line without a tab", "One\nOne\n", "汉\t漢\n汉字\n", ErrorKind::kBadFormat, "One.table",
       "line 2 is not a phrase, a tab and what it becomes"},
      {"a phrase that becomes nothing", "One\nOne\n", "汉\t \n", ErrorKind::kBadFormat, "One.table",
       "line 1 is not a phrase, a tab and what it becomes"},
      {"a name that is no table", "One\n../One\n", "汉\t漢\n", ErrorKind::kBadFormat, "x.conversion",
       "line 2 names no table: ../One"},
      {"no step", "One\n", "汉\t漢\n", ErrorKind::kBadFormat, "x.conversion", "no segmentation and steps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (!c.configuration.empty()) WriteBytes(dir / "x.conversion", c.configuration);
    if (!c.table.empty()) WriteBytes(dir / "One.table", c.table);
    Result<ConversionTables> tables = ConversionTables::Load(dir.path(), "x");
    ASSERT_FALSE(tables.ok());
    EXPECT_EQ(tables.status().kind(), c.kind);
    EXPECT_EQ(tables.status().path(), dir / (c.path.empty() ? "x.conversion" : c.path));
    if (!c.reason.empty()) {
      EXPECT_EQ(tables.status().reason(), c.reason);
    }
  }
}

}  // namespace
}  // namespace shuxia
