// The text and volume options: --chars, --max-jar, --chapter-cuts, --convert, --reflow and --tidy, end to end,
// with what each says on standard error.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utf.h"
#include "cli_fixture.h"
#include "support/temp_dir.h"

namespace shuxia::testing {
namespace {

namespace fs = std::filesystem;

std::string Data(const char* name) { return ReadBytes(fs::path(SHUXIA_TEST_DATA) / "books" / name); }

// The fixture's prose, about 3,000 characters, several times over with a heading before each round, each round
// from another paragraph on and numbered through, so that it does not deflate to nothing: UTF-8.
std::string ProseBook(int rounds) {
  const std::u16string prose = Utf8ToText(Data("prose.utf8.txt"));
  std::u16string book;
  for (int i = 1; i <= rounds; ++i) {
    book += u"第" + Utf8ToText(std::to_string(i)) + u"章 第" + Utf8ToText(std::to_string(i)) + u"轮\r\n";
    for (std::size_t at = static_cast<std::size_t>(i) * 977 % 300; at < prose.size(); at += 300) {
      book += Utf8ToText(std::to_string(at * 7919 % 10007 + static_cast<std::size_t>(i))) + prose.substr(at, 300);
    }
    book += u"\r\n";
  }
  return TextToUtf8(book);
}

// The text of a volume (its part text without mark and closing line break).
std::u16string VolumeText(const fs::path& jar) { return DecodePartText(EntryOf(jar, "1")); }

std::vector<fs::path> Jars(const std::string& out) {
  std::vector<fs::path> jars;
  for (const std::string& line : Lines(out)) {
    if (line.ends_with(".jar")) jars.emplace_back(line);
  }
  return jars;
}

TEST_F(CliTest, OptionsGivenWrongAreUsageErrors) {
  const std::string book = WriteBook("x.txt", Gbk(kBookText));
  struct {
    std::vector<std::string> options;
    const char* said;
  } const cases[] = {
      {{"--chars", "999"}, "每卷字数须为 1000 到 10000000 / characters per volume must be 1000 to 10000000: 999"},
      {{"--chars", "10000001"},
       "每卷字数须为 1000 到 10000000 / characters per volume must be 1000 to 10000000: 10000001"},
      {{"--chars", "1e4"}, "--chars 须为整数 / --chars takes a whole number: 1e4"},
      {{"--chars", "5000", "--size", "200k"}, "--chars 不能与 --size 同用 / --chars and --size exclude each other"},
      {{"--max-jar", "0"},
       "--max-jar 须为字节数，可带 K 或 M（如 64K） / --max-jar takes bytes, with K or M (as in 64K): 0"},
      {{"--max-jar", "64KB"},
       "--max-jar 须为字节数，可带 K 或 M（如 64K） / --max-jar takes bytes, with K or M (as in 64K): 64KB"},
      {{"--max-jar", "4096M"}, "JAR 大小的限制须小于 4 GiB / the jar size limit must be under 4 GiB: 4294967296"},
      {{"--convert", "s2j"},
       "未知的转换（可用：s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, t2hk） / "
       "unknown conversion (known: s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, t2hk): s2j"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {book, "--author", "y"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    CliRun run = Run(args);
    EXPECT_EQ(run.exit_code, kExitUsage) << c.said;
    EXPECT_EQ(Lines(run.err).at(0), std::string("shuxia-cli: ") + c.said);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(Tree(out_).empty());
}

// --chars: volumes of that many characters, said on standard error.
TEST_F(CliTest, CharsGivesVolumesOfThatManyCharacters) {
  const std::string book = WriteBook("散文.txt", ProseBook(2));
  CliRun run = Run({book, "--author", "y", "--encoding", "utf-8", "--chars", "1000"});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  const std::vector<fs::path> jars = Jars(run.out);
  std::u16string joined;
  for (std::size_t i = 0; i < jars.size(); ++i) {
    const std::u16string text = VolumeText(jars[i]);
    if (i + 1 < jars.size()) {
      EXPECT_EQ(text.size(), 1000u) << jars[i];
    }
    joined += text;
  }
  EXPECT_EQ(TextToUtf8(joined), ProseBook(2));
  EXPECT_EQ(Lines(run.err).back(), book + ": 每卷不超过 1,000 字，共 " + std::to_string(jars.size()) +
                                       " 卷 / at most 1,000 characters a volume, " + std::to_string(jars.size()) +
                                       " volumes");
}

// --max-jar: every jar within the size, the reader included; a size too small is refused with the smallest
// that works, and nothing is left.
TEST_F(CliTest, MaxJarKeepsEveryJarWithinTheSize) {
  const std::string book = WriteBook("散文.txt", ProseBook(8));
  for (const std::string size : {"4000", "5K", "6000"}) {
    SCOPED_TRACE(size);
    const fs::path root = out_ / size;
    CliRun run = Run({book, "--author", "y", "--encoding", "utf-8", "--max-jar", size, "--output-dir", root.string()});
    ASSERT_EQ(run.exit_code, kExitMade) << run.err;
    const std::uint64_t limit = size == "5K" ? 5120 : std::stoull(size);
    const std::vector<fs::path> jars = Jars(run.out);
    ASSERT_GT(jars.size(), 1u);
    std::u16string joined;
    for (const fs::path& jar : jars) {
      EXPECT_LE(fs::file_size(jar), limit) << jar;
      joined += VolumeText(jar);
    }
    EXPECT_EQ(TextToUtf8(joined), ProseBook(8));
    std::string grouped = std::to_string(limit);
    grouped.insert(grouped.size() - 3, ",");
    EXPECT_EQ(Lines(run.err).back(), book + ": 每卷不超过 " + grouped + " 字节，共 " + std::to_string(jars.size()) +
                                         " 卷 / at most " + grouped + " bytes a volume, " +
                                         std::to_string(jars.size()) + " volumes");
  }

  const fs::path root = out_ / "small";
  CliRun run = Run({book, "--author", "y", "--encoding", "utf-8", "--max-jar", "2K", "--output-dir", root.string()});
  EXPECT_EQ(run.exit_code, kExitFailed);
  const std::string said = book +
                           ": JAR大小的限制太小 / the jar size limit is too small (a jar of 2048 bytes cannot hold "
                           "the reader and a page of this book; it needs at least ";
  EXPECT_EQ(run.err.substr(0, said.size()), said) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Tree(root).empty());
  // The smallest size it names works.
  const std::size_t at = run.err.find("at least ") + 9;
  const std::string smallest = run.err.substr(at, run.err.find(')', at) - at);
  run = Run({book, "--author", "y", "--encoding", "utf-8", "--max-jar", smallest, "--output-dir", root.string()});
  EXPECT_EQ(run.exit_code, kExitMade) << run.err;
}

// --chapter-cuts: volumes end before the headings near their ends, the chapter lists follow, and no volume
// carries a chapter over that it begins with.
TEST_F(CliTest, ChapterCutsEndVolumesBeforeHeadings) {
  const std::string book = WriteBook("散文.txt", ProseBook(6));
  CliRun run = Run({book, "--author", "y", "--encoding", "utf-8", "--chars", "4200", "--chapter-cuts"});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  const std::vector<fs::path> jars = Jars(run.out);
  ASSERT_GE(jars.size(), 5u);
  for (std::size_t i = 1; i < jars.size(); ++i) {
    const std::u16string text = VolumeText(jars[i]);
    EXPECT_LE(text.size(), 4200u);
    EXPECT_TRUE(text.starts_with(u"第")) << jars[i];
    const std::string chapters = EntryOf(jars[i], "2");
    EXPECT_EQ(chapters.find("（续）"), std::string::npos) << jars[i];
    EXPECT_EQ(chapters.substr(2, 4), std::string(4, '\0')) << "the first chapter begins the volume";
  }
  EXPECT_EQ(Lines(run.err).back(), book + ": " + std::to_string(jars.size() - 1) +
                                       " 卷在章节标题前结束，0 卷在换行处结束 / " + std::to_string(jars.size() - 1) +
                                       " volumes end before a heading, 0 at a line break");
}

// --convert: the text as the opencc tool converts it, and the title, author and maker too (the work directory,
// the jar's name and the descriptor say so).
TEST_F(CliTest, ConvertChangesTextTitleAuthorAndMaker) {
  const std::string book = WriteBook("x.txt", Data("tang.utf8.txt"));
  CliRun run = Run(
      {book, "--author", "李白", "--maker", "书匣", "--title", "唐诗选", "--encoding", "utf-8", "--convert", "s2t"});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  EXPECT_EQ(Lines(run.out).at(0), (out_ / "唐詩選").string());
  const fs::path jar = Jars(run.out).at(0);
  TempDir dir;
  WriteBytes(dir / "in.txt", Data("tang.utf8.txt"));
  const std::string command =
      "opencc -c s2t.json -i '" + (dir / "in.txt").string() + "' -o '" + (dir / "out.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(TextToUtf8(VolumeText(jar)), ReadBytes(dir / "out.txt"));
  const std::string descriptor = EntryOf(jar, "0");
  for (const char* converted : {"唐詩選", "作者：李白", "制作：書匣"}) {  // the labels are the reader's own
    EXPECT_NE(descriptor.find(converted), std::string::npos) << converted;
  }
  EXPECT_EQ(Lines(run.err).at(1), book + ": 转换 s2t / converted s2t");
}

// --reflow and --tidy on a hard-wrapped book: paragraphs back, the blanks in order, each said with its count.
TEST_F(CliTest, ReflowAndTidyGiveParagraphsBack) {
  const std::u16string paragraphs[] = {
      u"话说天下大势，分久必合，合久必分。周末七国分争，并入于秦。及秦灭之后，楚、汉分争，又并入于汉。",
      u"汉朝自高祖斩白蛇而起义，一统天下，后来光武中兴，传至献帝，遂分为三国。推其致乱之由，殆始于桓、灵二帝。",
      u"桓帝禁锢善类，崇信宦官。及桓帝崩，灵帝即位，大将军窦武、太傅陈蕃共相辅佐。",
  };
  // Wrapped at 12 characters; blanks after some lines, three blank lines between the second and the third.
  std::u16string wrapped, expected;
  for (const std::u16string& p : paragraphs) {
    const std::u16string indented = u"　　" + p;
    for (std::size_t at = 0; at < indented.size(); at += 12) wrapped += indented.substr(at, 12) + u"  \r\n";
    if (&p == &paragraphs[1]) wrapped += u"\r\n \r\n\r\n";
    expected += indented + u"\r\n";
    if (&p == &paragraphs[1]) expected += u"\r\n";
  }
  const std::string book = WriteBook("x.txt", TextToUtf8(wrapped));
  CliRun run = Run({book, "--author", "y", "--encoding", "utf-8", "--reflow", "--tidy"});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  EXPECT_EQ(TextToUtf8(VolumeText(Jars(run.out).at(0))), TextToUtf8(expected));
  const std::vector<std::string> err = Lines(run.err);
  const std::size_t lines = Lines(TextToUtf8(wrapped)).size();
  EXPECT_EQ(err.at(1),
            book + ": 合并 " + std::to_string(lines - 6) + " 行 / " + std::to_string(lines - 6) + " lines joined");
  EXPECT_EQ(err.at(2),
            book +
                ": 整理：去掉 4 行的行尾空白，删去 2 个多余空行，改正 0 段的缩进 / tidied: trailing blanks off 4 "
                "lines, 2 extra blank lines removed, 0 paragraphs indented");
}

}  // namespace
}  // namespace shuxia::testing
