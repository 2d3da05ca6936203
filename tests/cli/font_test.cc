// --font: the volumes carry their glyphs, the report counts the characters the font lacks, --max-jar counts the
// glyphs too; made-up font files stand in for the installed ones.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/utf.h"
#include "cli_fixture.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"

namespace shuxia::testing {
namespace {

namespace fs = std::filesystem;

// 60,000 characters drawn at random from those of the fixture's prose, in paragraphs: text that deflates no
// better than Chinese prose does, so that a volume holds a few thousand characters.
std::u16string Prose() {
  const std::u16string prose = Utf8ToText(ReadBytes(fs::path(SHUXIA_TEST_DATA) / "books" / "prose.utf8.txt"));
  std::set<char16_t> distinct(prose.begin(), prose.end());
  distinct.erase(u'\r');
  distinct.erase(u'\n');
  const std::u16string alphabet(distinct.begin(), distinct.end());
  std::u16string book;
  std::uint32_t seed = 26;
  for (int i = 1; i <= 60000; ++i) {
    seed = seed * 1103515245 + 12345;
    book += alphabet[(seed >> 8) % alphabet.size()];
    if (i % 200 == 0) book += u"\r\n";
  }
  return book;
}

class FontTest : public CliTest {
 protected:
  FontTest() {
    fs::create_directory(app_ / "fonts");
    // Every character of the book, its title and its maker but 的 at 12 px, and but 的 and 一 at 24 px.
    std::u16string chars = Prose() + u"散文匿名";
    std::erase(chars, u'的');
    WriteBytes(app_ / "fonts" / "12px.font", MadeUpFontBytes(12, chars));
    std::erase(chars, u'一');
    WriteBytes(app_ / "fonts" / "24px.font", MadeUpFontBytes(24, chars));
    book_ = WriteBook("散文.txt", TextToUtf8(Prose()));
  }

  std::vector<fs::path> Jars(const std::string& out) {
    std::vector<fs::path> jars;
    for (const std::string& line : Lines(out)) {
      if (line.ends_with(".jar")) jars.emplace_back(line);
    }
    return jars;
  }

  std::string book_;
};

TEST_F(FontTest, EachVolumeCarriesItsGlyphsAndTheReportCountsWhatIsMissing) {
  CliRun run = Run({book_, "--author", "y", "--encoding", "utf-8", "--chars", "1000", "--font", "12,24"});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  const std::vector<fs::path> jars = Jars(run.out);
  ASSERT_GT(jars.size(), 3u);
  for (const fs::path& jar : jars) {
    EXPECT_EQ(EntryOf(jar, "4")[0], 1) << jar;
    EXPECT_NE(EntryOf(jar, "4a0"), "<missing>") << jar;
    EXPECT_NE(EntryOf(jar, "4b0"), "<missing>") << jar;
  }
  EXPECT_NE(
      run.err.find(book_ + ": 字库 12px 缺 1 字，24px 缺 2 字 / font 12px: 1 character missing, 24px: 2 missing\n"),
      std::string::npos)
      << run.err;

  run = Run({book_, "--author", "y", "--encoding", "utf-8", "--font", "24", "--output-dir", (out_ / "24").string()});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  EXPECT_NE(run.err.find(book_ + ": 字库 24px，缺 2 字 / font 24px, 2 characters missing\n"), std::string::npos)
      << run.err;
}

TEST_F(FontTest, SizesGivenWrongAreUsageErrors) {
  const struct {
    const char* sizes;
    const char* said;
  } cases[] = {
      {"12,x",
       "--font 须为像素数，以逗号分隔（如 12,24） / --font takes pixel sizes separated by commas (as in 12,24): 12,x"},
      {"12,",
       "--font 须为像素数，以逗号分隔（如 12,24） / --font takes pixel sizes separated by commas (as in 12,24): 12,"},
      {"14", "字库的字号须为 12、13、15、16、24 或 32 / a font size must be 12, 13, 15, 16, 24 or 32: 14"},
      {"12,24,12", "字库的字号重复 / a font size given twice: 12"},
  };
  for (const auto& c : cases) {
    CliRun run = Run({book_, "--author", "y", "--font", c.sizes});
    EXPECT_EQ(run.exit_code, kExitUsage) << c.sizes;
    EXPECT_EQ(Lines(run.err).at(0), std::string("shuxia-cli: ") + c.said);
  }
  // A size offered whose font file is not installed fails the book, naming the file.
  CliRun run = Run({book_, "--author", "y", "--encoding", "utf-8", "--font", "16"});
  EXPECT_EQ(run.exit_code, kExitFailed);
  EXPECT_EQ(run.err, book_ + ": 无法使用字库文件 / cannot use the font file: " +
                         (app_ / "fonts" / "16px.font").string() + " (No such file or directory)\n");
  EXPECT_TRUE(Tree(out_).empty());
}

// --max-jar with --font: the glyphs are counted. A size too small for a page and its glyphs is refused naming the
// smallest that works, which does, as does a larger one; every jar holds its glyphs within the size.
TEST_F(FontTest, MaxJarCountsTheGlyphs) {
  const auto make = [&](const std::string& size) {
    return Run({book_, "--author", "y", "--encoding", "utf-8", "--font", "12,24", "--max-jar", size, "--output-dir",
                (out_ / size).string()});
  };
  CliRun run = make("4K");
  ASSERT_EQ(run.exit_code, kExitFailed);
  const std::size_t at = run.err.find("at least ") + 9;
  const std::uint64_t smallest = std::stoull(run.err.substr(at, run.err.find(')', at) - at));
  for (const std::uint64_t limit : {smallest, smallest + smallest / 8}) {
    SCOPED_TRACE(limit);
    run = make(std::to_string(limit));
    ASSERT_EQ(run.exit_code, kExitMade) << run.err;
    const std::vector<fs::path> jars = Jars(run.out);
    ASSERT_GT(jars.size(), 1u);
    std::u16string joined;
    for (const fs::path& jar : jars) {
      EXPECT_LE(fs::file_size(jar), limit) << jar;
      EXPECT_NE(EntryOf(jar, "4b0"), "<missing>") << jar;
      joined += DecodePartText(EntryOf(jar, "1"));
    }
    EXPECT_EQ(joined, Prose());
  }
}

}  // namespace
}  // namespace shuxia::testing
