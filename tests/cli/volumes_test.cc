// Books made through the command line, checked in the jars themselves: names, entries, and the bytes of `0`, `1`
// and the manifest.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utf.h"
#include "cli_fixture.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia::testing {
namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;

const std::string* Find(const Entries& entries, std::string_view name) {
  for (const auto& [entry_name, data] : entries) {
    if (entry_name == name) return &data;
  }
  return nullptr;
}

// The length-prefixed UTF-8 strings of a descriptor; a trailing partial string is returned as "<truncated>".
std::vector<std::string> DescriptorStrings(const std::string& bytes) {
  std::vector<std::string> strings;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (at + 2 > bytes.size()) return strings.push_back("<truncated>"), strings;
    std::size_t length = static_cast<std::uint8_t>(bytes[at]) * 256u + static_cast<std::uint8_t>(bytes[at + 1]);
    if (at + 2 + length > bytes.size()) return strings.push_back("<truncated>"), strings;
    strings.push_back(bytes.substr(at + 2, length));
    at += 2 + length;
  }
  return strings;
}

std::string Manifest(const std::string& midlet_name) {
  return "Manifest-Version: 1.0\r\n"
         "MicroEdition-Configuration: CLDC-1.0\r\n"
         "MIDlet-Version: 1.06\r\n"
         "Created-By: 1.4.2 (Sun Microsystems Inc.)\r\n"
         "MIDlet-Vendor: Shuxia\r\n"
         "MicroEdition-Profile: MIDP-1.0\r\n"
         "MIDlet-1: " +
         midlet_name +
         ", , TomeView\r\n"
         "MIDlet-Name: " +
         midlet_name +
         "\r\n"
         "MIDlet-Info-URL: https://shuxia.test";
}

bool UnzipTestsClean(const fs::path& jar) {
  std::string command = "unzip -tqq '" + jar.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::vector<std::string> PartNames(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("szj_part_" + std::to_string(i) + ".jar");
  return names;
}

struct SizeCase {
  const char* name;
  const char* size;
  std::vector<std::string> jars;        // in volume order
  std::vector<std::size_t> characters;  // of each volume
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SizeOptionTest : public CliTest, public ::testing::WithParamInterface<SizeCase> {};

// One book at every size option, each volume checked in full.
TEST_P(SizeOptionTest, MakesEveryVolumeWhole) {
  const SizeCase& c = GetParam();
  const std::string book = WriteBook("三字经.txt", Gbk(kBookText));
  ASSERT_EQ(Gbk(kBookText).size(), kBookBytes);

  CliRun run = Run({book, "--author", "王应麟", "--size", c.size});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  EXPECT_EQ(run.err, MadeGbk(book, 1));

  const fs::path work = out_ / "三字经";
  std::vector<std::string> printed = {work.string()};
  std::vector<std::string> tree = {"三字经/"};
  for (const std::string& jar : c.jars) {
    printed.push_back((work / jar).string());
    tree.push_back("三字经/" + jar);
  }
  EXPECT_EQ(Lines(run.out), printed);
  std::sort(tree.begin(), tree.end());
  EXPECT_EQ(Tree(out_), tree) << "the work directory holds the jars and nothing else";

  const Entries template_entries = ReadEntries(template_bytes_);
  const bool numbered = c.jars.size() > 1 || c.jars[0] != "szj.jar";
  std::u16string joined;
  for (std::size_t i = 0; i < c.jars.size(); ++i) {
    SCOPED_TRACE(c.jars[i]);
    const fs::path jar = work / c.jars[i];
    EXPECT_TRUE(UnzipTestsClean(jar));
    const Entries entries = ReadEntries(ReadBytes(jar));
    ASSERT_EQ(entries.size(), template_entries.size() + 4);
    EXPECT_EQ(entries[0].first, "META-INF/MANIFEST.MF");
    for (const auto& [name, data] : template_entries) {
      if (name == "META-INF/MANIFEST.MF") continue;
      const std::string* kept = Find(entries, name);
      ASSERT_NE(kept, nullptr) << name;
      EXPECT_EQ(*kept, data) << name;
    }

    const std::string* part_text = Find(entries, "1");
    const std::string* descriptor = Find(entries, "0");
    const std::string* manifest = Find(entries, "META-INF/MANIFEST.MF");
    ASSERT_TRUE(part_text && descriptor && manifest);

    // FF FE, the characters in UTF-16LE, CR LF.
    ASSERT_EQ(part_text->size(), 2 * c.characters[i] + 6);
    EXPECT_EQ(part_text->substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(part_text->substr(part_text->size() - 4), std::string("\r\0\n\0", 4));
    for (std::size_t at = 2; at + 4 < part_text->size(); at += 2) {
      joined.push_back(static_cast<char16_t>(static_cast<std::uint8_t>((*part_text)[at]) |
                                             static_cast<std::uint8_t>((*part_text)[at + 1]) << 8));
    }

    const std::string title = "三字经" + (numbered ? "_part_" + std::to_string(i + 1) : "");
    // A numbered volume carries the size of its own part text; the single volume, the book's size on disk.
    const std::uint64_t text_size = numbered ? part_text->size() : kBookBytes;
    const std::vector<std::string> strings = {"0",
                                              "书名：" + title,
                                              "1",
                                              "1," + std::to_string(text_size) + "," + title,
                                              "",
                                              "书名：" + title,
                                              "作者：王应麟",
                                              "制作：匿名",
                                              "====^-^===="};
    EXPECT_EQ(DescriptorStrings(*descriptor), strings);
    EXPECT_EQ(*manifest, Manifest(title));

    // The book opens with the heading 第1回: the first volume lists it, the others carry it on.
    const std::string* chapter_list = Find(entries, "2");
    ASSERT_TRUE(chapter_list);
    const std::string chapter_title = i == 0 ? "第1回" : "第1回（续）";
    EXPECT_EQ(*chapter_list, Hex("00 01 00 00 00 00 00") + static_cast<char>(chapter_title.size()) + chapter_title);

    // Volume i of n and the next volume's jar, as DataOutputStream writes them.
    const std::string* link = Find(entries, "3");
    ASSERT_TRUE(link);
    const std::string next = i + 1 < c.jars.size() ? c.jars[i + 1] : "";
    EXPECT_EQ(*link, Hex("00") + static_cast<char>(i + 1) + Hex("00") + static_cast<char>(c.jars.size()) + Hex("00") +
                         static_cast<char>(next.size()) + next);
  }
  EXPECT_EQ(TextToUtf8(joined), TextToUtf8(kBookText)) << "the volumes joined give back the whole text";
}

// 30 characters in volumes of 3, 10, 8 and 40: ten volumes (named without leading zeros), an exact split, a short
// last volume, and a book smaller than one volume, which is still numbered.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeOptionTest,
    ::testing::Values(SizeCase{"Default", "默认", {"szj.jar"}, {30}},
                      SizeCase{"TenVolumes", "200k", PartNames(10), std::vector<std::size_t>(10, 3)},
                      SizeCase{"ExactSplit", "500k", PartNames(3), {10, 10, 10}},
                      SizeCase{"ShortLast", "800K", PartNames(4), {8, 8, 8, 6}},
                      SizeCase{"OneNumbered", "1500K", PartNames(1), {30}}),
    [](const ::testing::TestParamInfo<SizeCase>& param_info) { return std::string(param_info.param.name); });

// The three files of one volume, byte for byte: the book "x" of "ab中" in volumes of two characters, volume 2.
TEST_F(CliTest, VolumeFilesAreByteExact) {
  const std::string book = WriteBook("x.txt", "ab\xD6\xD0");
  part_sizes_ = {2, 2, 2, 2};
  CliRun run = Run({book, "--author", "y", "--size", "200k"});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  EXPECT_EQ(Lines(run.out).back(), (out_ / "x" / "x_part_2.jar").string());

  const Entries entries = ReadEntries(ReadBytes(out_ / "x" / "x_part_2.jar"));
  ASSERT_TRUE(Find(entries, "0") && Find(entries, "1") && Find(entries, "META-INF/MANIFEST.MF"));
  EXPECT_EQ(*Find(entries, "1"), Hex("FF FE 2D 4E 0D 00 0A 00"));
  ASSERT_TRUE(Find(entries, "3"));
  EXPECT_EQ(*Find(entries, "3"), Hex("00 02 00 02 00 00"));  // volume 2 of 2, the last
  EXPECT_EQ(*Find(entries, "0"),
            Hex("00 01 30"
                " 00 11 E4 B9 A6 E5 90 8D EF BC 9A 78 5F 70 61 72 74 5F 32"  // 书名：x_part_2
                " 00 01 31"
                " 00 0C 31 2C 38 2C 78 5F 70 61 72 74 5F 32"  // 1,8,x_part_2
                " 00 00"
                " 00 11 E4 B9 A6 E5 90 8D EF BC 9A 78 5F 70 61 72 74 5F 32"
                " 00 0A E4 BD 9C E8 80 85 EF BC 9A 79"                 // 作者：y
                " 00 0F E5 88 B6 E4 BD 9C EF BC 9A E5 8C BF E5 90 8D"  // 制作：匿名
                " 00 0B 3D 3D 3D 3D 5E 2D 5E 3D 3D 3D 3D"));
  EXPECT_EQ(*Find(entries, "META-INF/MANIFEST.MF"),
            "Manifest-Version: 1.0\r\n"
            "MicroEdition-Configuration: CLDC-1.0\r\n"
            "MIDlet-Version: 1.06\r\n"
            "Created-By: 1.4.2 (Sun Microsystems Inc.)\r\n"
            "MIDlet-Vendor: Shuxia\r\n"
            "MicroEdition-Profile: MIDP-1.0\r\n"
            "MIDlet-1: x_part_2, , TomeView\r\n"
            "MIDlet-Name: x_part_2\r\n"
            "MIDlet-Info-URL: https://shuxia.test");
}

// What the command line makes of the book's file name and its options: the work directory, the jar's name, the
// MIDlet name on the phone and the maker in the descriptor.
TEST_F(CliTest, NamesFollowTitleAndOptions) {
  struct {
    const char* book;
    std::vector<std::string> options;
    const char* work_directory;
    const char* jar;
    const char* midlet_name;
    const char* maker;
  } const cases[] = {
      {"三字经.txt", {}, "三字经", "szj.jar", "三字经", "匿名"},
      {"三字经.txt", {"--ascii-names"}, "三字经", "szj.jar", "szj", "匿名"},
      {"三字经.txt", {"--maker", "某人"}, "三字经", "szj.jar", "三字经", "某人"},
      {"x.TXT", {}, "x", "x.jar", "x", "匿名"},
      {"notes.text", {}, "notes.text", "notes.text.jar", "notes.text", "匿名"},
      {"x.txt", {"--title", "a,b"}, "a,b", "a,b.jar", "a，b", "匿名"},  // a comma would split MIDlet-1
      {"x.txt", {"--title", "   "}, "   ", "book.jar", "   ", "匿名"},  // never a jar named ".jar"
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.book) + " row " + std::to_string(row));
    const fs::path root = out_ / std::to_string(row++);
    fs::create_directory(root);
    std::vector<std::string> args = {WriteBook(c.book, Gbk(kBookText)), "--author", "王应麟", "--output-dir",
                                     root.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    CliRun run = Run(args);
    ASSERT_EQ(run.exit_code, kExitMade) << run.err;
    const fs::path jar = root / c.work_directory / c.jar;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{(root / c.work_directory).string(), jar.string()}));
    const Entries entries = ReadEntries(ReadBytes(jar));
    ASSERT_TRUE(Find(entries, "0") && Find(entries, "META-INF/MANIFEST.MF"));
    EXPECT_EQ(*Find(entries, "META-INF/MANIFEST.MF"), Manifest(c.midlet_name));
    EXPECT_EQ(DescriptorStrings(*Find(entries, "0")).at(7), std::string("制作：") + c.maker);
  }
}

// Several books in one command: each is its own Make, a refused one does not stop the others, and the same title
// twice gets the next free work directory.
TEST_F(CliTest, SeveralBooksEachMadeOnTheirOwn) {
  const std::string book = WriteBook("x.txt", Gbk(kBookText));
  const std::string missing = (tmp_ / "nope.txt").string();
  CliRun run = Run({book, missing, book, "--author", "y"});
  EXPECT_EQ(run.exit_code, kExitFailed);
  EXPECT_EQ(run.err, MadeGbk(book, 1) + missing + ": 找不到文件 / no such file: " + missing + "\n" + MadeGbk(book, 1));
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{(out_ / "x").string(), (out_ / "x" / "x.jar").string(),
                                                      (out_ / "x1").string(), (out_ / "x1" / "x.jar").string()}));
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"x/", "x/x.jar", "x1/", "x1/x.jar"}));
}

// Every spelling of a size option picks it: told apart by the last jar it makes.
TEST_F(CliTest, SizeNamesInEveryForm) {
  struct {
    const char* size;
    const char* last_jar;
  } const cases[] = {
      {"默认", "szj.jar"},         {"default", "szj.jar"},      {"Default", "szj.jar"},
      {"200k", "szj_part_10.jar"}, {"200K", "szj_part_10.jar"}, {"500k", "szj_part_3.jar"},
      {"500K", "szj_part_3.jar"},  {"800k", "szj_part_4.jar"},  {"800K", "szj_part_4.jar"},
      {"1500k", "szj_part_1.jar"}, {"1500K", "szj_part_1.jar"},
  };
  const std::string book = WriteBook("三字经.txt", Gbk(kBookText));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    CliRun run = Run({book, "--author", "y", "--size", c.size});
    ASSERT_EQ(run.exit_code, kExitMade) << run.err;
    EXPECT_EQ(fs::path(Lines(run.out).back()).filename().string(), c.last_jar);
  }
}

// The progress line: on a terminal, for a book of more than a few volumes, and cleared when the book is done.
TEST_F(CliTest, ProgressOnlyOnTerminalForManyVolumes) {
  struct {
    bool is_terminal;
    const char* size;
    const char* err;
  } const cases[] = {
      {true, "200k", "\r\033[K三字经 10/10"},  // the final count; the earlier ones depend on the threads
      {false, "200k", ""},
      {true, "500k", ""},  // three volumes
      {true, "默认", ""},
  };
  // After the progress line, what there is to know about the book.
  const std::string book = WriteBook("三字经.txt", Gbk(kBookText));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.size) + (c.is_terminal ? " on a terminal" : ""));
    CliRun run = Run({book, "--author", "y", "--size", c.size}, c.is_terminal);
    ASSERT_EQ(run.exit_code, kExitMade) << run.err;
    // The facts about the book follow once the progress line is gone.
    const std::string facts = MadeGbk(book, 1);
    ASSERT_TRUE(run.err.ends_with(facts)) << run.err;
    const std::string progress = run.err.substr(0, run.err.size() - facts.size());
    if (*c.err == '\0') {
      EXPECT_EQ(progress, "");
    } else {
      EXPECT_NE(progress.find(c.err), std::string::npos) << progress;
      EXPECT_TRUE(progress.ends_with("10/10\r\033[K")) << "cleared at the end";
      EXPECT_EQ(progress.find('\n'), std::string::npos) << "one line, redrawn";
    }
  }
}

// --level reaches every volume: the part text's stream shrinks as the level grows, and 10 is the default.
TEST_F(CliTest, LevelReachesTheJars) {
  std::u16string text;
  for (std::size_t i = 0; i < 3000; ++i) text += kBookText.substr(5, 3 + i * 7 % 17);
  const std::string book = WriteBook("x.txt", Gbk(text));
  auto part_text_stream = [&](const std::vector<std::string>& level) {
    std::vector<std::string> args = {book, "--author", "y"};
    args.insert(args.end(), level.begin(), level.end());
    CliRun run = Run(args);
    EXPECT_EQ(run.exit_code, kExitMade) << run.err;
    for (const LocalHeader& h : ReadLocalHeaders(ReadBytes(Lines(run.out).back()))) {
      if (h.name == "1") return h.compressed_size;
    }
    return std::uint32_t{0};
  };
  const std::uint32_t fastest = part_text_stream({"--level", "1"});
  const std::uint32_t ten = part_text_stream({"--level", "10"});
  const std::uint32_t smallest = part_text_stream({"--level", "12"});
  EXPECT_GT(fastest, ten);
  EXPECT_GE(ten, smallest);
  EXPECT_EQ(part_text_stream({}), ten);
}

// The facts about a made book on standard error, one a line, in both languages; standard output stays the list
// of paths.
TEST_F(CliTest, ReportsTheChaptersFound) {
  std::u16string many;
  for (int i = 0; i < 70000; ++i) many += u"序\n";
  struct {
    const char* name;
    std::u16string text;
    std::vector<std::string> facts;
  } const cases[] = {
      {"none", u"人之初，性本善。", {"找到 0 个章节 / 0 chapters found"}},
      {"one", u"楔子\r\n人之初", {"找到 1 个章节 / 1 chapter found"}},
      {"two", u"第一回 甲\r\n正文\r\n第二回 乙\r\n正文", {"找到 2 个章节 / 2 chapters found"}},
      {"more than one volume lists",
       many,
       {"找到 70000 个章节 / 70000 chapters found",
        "4465 个章节超出一卷目录最多 65535 项，未列入 / 4465 chapters left out of full chapter lists (65535 a "
        "volume)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string book = WriteBook(std::string(c.name) + ".txt", Gbk(c.text));
    CliRun run = Run({book, "--author", "y"});
    ASSERT_EQ(run.exit_code, kExitMade) << run.err;
    std::vector<std::string> expected = {book + ": 编码 GBK / encoding GBK"};
    for (const std::string& fact : c.facts) expected.push_back(book + ": " + fact);
    EXPECT_EQ(Lines(run.err), expected);
    EXPECT_EQ(Lines(run.out).size(), 2u);
  }
}

}  // namespace
}  // namespace shuxia::testing
