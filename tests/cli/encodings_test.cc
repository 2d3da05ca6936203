// Books in every encoding through the command line, the book from standard input, .jad files, and the other
// things a new user tries first: a hidden book named on purpose, an output folder that does not exist yet.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/utf.h"
#include "cli_fixture.h"
#include "support/iconv.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia::testing {
namespace {

namespace fs = std::filesystem;

std::string Data(const char* name) { return ReadBytes(std::string(SHUXIA_TEST_DATA "/books/") + name); }

// The text of every volume of a made book, in order, joined.
std::string JoinedText(const std::vector<std::string>& printed) {
  std::u16string joined;
  for (const std::string& line : printed) {
    if (line.ends_with(".jar")) joined += DecodePartText(EntryOf(line, "1"));
  }
  return TextToUtf8(joined);
}

struct EncodingCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> options;
  int exit_code;
  std::string said;  // after "BOOK: " on standard error
  std::string utf8;  // the text, when made; after "!", a text it is not
};

// Each encoding, marked and unmarked, through `auto` and through a named encoding, at volumes of 100
// characters. Resolved with what the detector chose on each real sample.
TEST_F(CliTest, BooksInEveryEncoding) {
  part_sizes_ = {100, 200, 300, 400};
  const std::string simplified = Data("tang.utf8.txt");
  const std::string traditional = Data("tang-tw.utf8.txt");
  const std::string four_byte = "第一回 㐀𠀀ༀ\r\n" + simplified;
  const std::string utf16le = Iconv(simplified, "UTF-8", "UTF-16LE");
  const std::string utf16be = Iconv(traditional, "UTF-8", "UTF-16BE");
  const std::string kCannotDecode = "无法解码TXT文件 / cannot decode the book: {book} (tried ";
  const EncodingCase cases[] = {
      {"GBK", Data("tang.gbk.txt"), {}, 0, "编码 GBK / encoding GBK", simplified},
      {"GBK, traditional", Data("tang-tw.gbk.txt"), {}, 0, "编码 GBK / encoding GBK", traditional},
      {"four-byte GB18030", Iconv(four_byte, "UTF-8", "GB18030"), {}, 0, "编码 GBK / encoding GBK", four_byte},
      {"Big5", Data("tang-tw.big5.txt"), {}, 0, "编码 Big5 / encoding Big5", traditional},
      {"ASCII", "Hello, world.\r\n", {}, 0, "编码 GBK / encoding GBK", "Hello, world.\r\n"},
      {"UTF-8", simplified, {}, 0, "编码 UTF-8 / encoding UTF-8", simplified},
      {"UTF-8, marked", "\xEF\xBB\xBF" + traditional, {}, 0, "编码 UTF-8 / encoding UTF-8", traditional},
      {"UTF-16LE", utf16le, {}, 0, "编码 UTF-16LE / encoding UTF-16LE", simplified},
      {"UTF-16LE, marked", "\xFF\xFE" + utf16le, {}, 0, "编码 UTF-16LE / encoding UTF-16LE", simplified},
      {"UTF-16BE", utf16be, {}, 0, "编码 UTF-16BE / encoding UTF-16BE", traditional},
      {"UTF-16BE, marked", "\xFE\xFF" + utf16be, {}, 0, "编码 UTF-16BE / encoding UTF-16BE", traditional},
      {"binary",
       Hex("7F 45 4C 46 02 01 01 00 00 00 00 00 00 00 00 00 03 00 3E 00"),
       {},
       1,
       kCannotDecode + "UTF-16LE (bad byte at offset 6), GBK (bad byte at offset 4))",
       ""},
      {"empty", "", {}, 1, "TXT文件是空的 / the book is empty", ""},
      {"blank", " \r\n\xA1\xA1\t\r\n", {}, 1, "TXT文件是空的 / the book is empty", ""},
      // Named encodings.
      {"Big5 named", Data("tang-tw.big5.txt"), {"--encoding", "big5"}, 0, "编码 Big5 / encoding Big5", traditional},
      // Simplified Chinese in GBK is all valid Big5: named so, it is taken so.
      {"GBK named Big5",
       Data("tang.gbk.txt"),
       {"--encoding", "big5"},
       0,
       "编码 Big5 / encoding Big5",
       "!" + simplified},
      {"GBK cut short",
       Data("tang.gbk.txt") + "\xD6",
       {},
       1,
       kCannotDecode + "UTF-8 (bad byte at offset 0), GBK (bad byte at offset 1403))",
       ""},
      {"Big5 named GBK: the window's rule decodes it, wrongly",
       Data("tang-tw.big5.txt"),
       {"--encoding", "gbk"},
       0,
       "编码 GBK / encoding GBK",
       "!" + traditional},
      {"UTF-8 named GBK",
       simplified,
       {"--encoding", "gbk"},
       1,
       "请把TXT转换为ANSI格式 / convert the book to ANSI (GBK) text",
       ""},
      {"GB18030 named",
       Iconv(four_byte, "UTF-8", "GB18030"),
       {"--encoding", "gb18030"},
       0,
       "编码 GB18030 / encoding GB18030",
       four_byte},
      {"UTF-16LE named BE",
       utf16le,
       {"--encoding", "utf-16be"},
       1,
       kCannotDecode + "UTF-16BE (bad byte at offset 366))",
       ""},
  };
  int row = 0;
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = out_ / std::to_string(row++);
    const std::string book = WriteBook("唐诗" + std::to_string(row) + ".txt", c.bytes);
    std::vector<std::string> args = {book, "--author", "佚名", "--size", "200k", "--output-dir", root.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    CliRun run = Run(args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    std::string said = c.said;
    if (std::size_t at = said.find("{book}"); at != std::string::npos) said.replace(at, 6, book);
    if (c.exit_code != 0) {
      EXPECT_EQ(run.err, book + ": " + said + "\n");
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(Tree(root), std::vector<std::string>{}) << "nothing made, nothing left";
      continue;
    }
    // The encoding comes first; what was found in the book follows.
    EXPECT_TRUE(run.err.starts_with(book + ": " + said + "\n")) << run.err;
    const std::vector<std::string> printed = Lines(run.out);
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[0], (root / ("唐诗" + std::to_string(row))).string());
    if (c.utf8.starts_with("!")) {
      EXPECT_NE(JoinedText(printed), c.utf8.substr(1));
    } else {
      EXPECT_EQ(JoinedText(printed), c.utf8);
    }
  }
}

// "-" reads the book from standard input; the title must be given, and it names the work directory.
TEST_F(CliTest, BookFromStandardInput) {
  const std::string input = WriteBook("input", Data("tang-tw.big5.txt"));
  standard_input_ = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(standard_input_, 0);
  CliRun run = Run({"-", "--author", "佚名", "--title", "唐诗"});
  ::close(standard_input_);
  EXPECT_EQ(run.exit_code, kExitMade) << run.err;
  EXPECT_EQ(run.err, "-: 编码 Big5 / encoding Big5\n-: 找到 0 个章节 / 0 chapters found\n");
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{(out_ / "唐诗").string(), (out_ / "唐诗" / "ts.jar").string()}));
  EXPECT_EQ(JoinedText(Lines(run.out)), Data("tang-tw.utf8.txt"));

  // Standard input that is empty, and one that cannot be read.
  standard_input_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  run = Run({"-", "--author", "a", "--title", "t"});
  ::close(standard_input_);
  EXPECT_EQ(run.exit_code, kExitFailed);
  EXPECT_EQ(run.err, "-: TXT文件是空的 / the book is empty\n");
  standard_input_ = -1;
  run = Run({"-", "--author", "a", "--title", "t"});
  EXPECT_EQ(run.exit_code, kExitFailed);
  EXPECT_EQ(run.err, "-: 无法读取标准输入 / cannot read standard input (Bad file descriptor)\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"唐诗/", "唐诗/ts.jar"}));
}

// --jad: each .jad's path after its jar's; the descriptor names the jar and gives its exact size.
TEST_F(CliTest, DescriptorsAfterTheirJars) {
  const std::string book = WriteBook("三字经.txt", Gbk(kBookText));
  CliRun run = Run({book, "--author", "王应麟", "--size", "500k", "--jad"});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  const fs::path work = out_ / "三字经";
  std::vector<std::string> expected = {work.string()};
  for (int i = 1; i <= 3; ++i) {
    expected.push_back((work / ("szj_part_" + std::to_string(i) + ".jar")).string());
    expected.push_back((work / ("szj_part_" + std::to_string(i) + ".jad")).string());
  }
  EXPECT_EQ(Lines(run.out), expected);
  const std::string jad = ReadBytes(work / "szj_part_2.jad");
  EXPECT_NE(jad.find("MIDlet-Name: 三字经_part_2\r\n"), std::string::npos) << jad;
  EXPECT_TRUE(jad.ends_with("MIDlet-Jar-URL: szj_part_2.jar\r\nMIDlet-Jar-Size: " +
                            std::to_string(fs::file_size(work / "szj_part_2.jar")) + "\r\n"))
      << jad;
}

TEST_F(CliTest, HiddenBookNamedOnPurposeAndANewOutputFolder) {
  const std::string book = WriteBook(".三字经.txt", Gbk(kBookText));
  const fs::path root = tmp_ / "new" / "folder";
  CliRun run = Run({book, "--author", "王应麟", "--output-dir", root.string()});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  // The title is the file name, dot and all, and so are the initials.
  EXPECT_EQ(Tree(root), (std::vector<std::string>{".三字经/", ".三字经/.szj.jar"}));
}

}  // namespace
}  // namespace shuxia::testing
