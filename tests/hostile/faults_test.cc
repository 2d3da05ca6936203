// One table of hostile inputs and faults. Each row is a whole command as the user runs it (through RunCli,
// with the Env seam where the fault cannot be made for real by root) and checks what the user sees: the exit
// code, the message on standard error, nothing on standard output unless the book was made; and what is on
// disk afterwards: the output root's tree, the book unchanged, the application directory unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf.h"
#include "cli/cli.h"
#include "packaging/percent_hex.h"
#include "support/fault_env.h"
#include "support/iconv.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;
using testing::Hex;
using testing::ReadBytes;
using testing::WriteBytes;

// 三国演义 three times: twelve characters, four volumes of three at the scaled-down 200k size.
const std::string kBook = Hex("C8 FD B9 FA D1 DD D2 E5 C8 FD B9 FA D1 DD D2 E5 C8 FD B9 FA D1 DD D2 E5");
const std::u16string kBookText = u"三国演义三国演义三国演义";

// FaultEnv, plus hooks that run just before a step: to change the book while a Make runs.
class HostileEnv : public testing::FaultEnv {
 public:
  std::function<void()> before_create_directory;
  std::function<void(int)> before_write;  // the number of the write, from 1

  Status CreateDirectory(const fs::path& path, bool* already_exists) override {
    if (before_create_directory) before_create_directory();
    return FaultEnv::CreateDirectory(path, already_exists);
  }
  Status WriteFileAtomically(const fs::path& path, std::string_view bytes) override {
    if (before_write) before_write(writes + 1);
    return FaultEnv::WriteFileAtomically(path, bytes);
  }
};

// Every path under `root`, relative and sorted; directories end with "/".
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    paths.push_back(it->path().lexically_relative(root).string() + (it->is_directory() ? "/" : ""));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string Entry(const fs::path& jar, const std::string& name) {
  for (auto& [n, data] : testing::ReadEntries(ReadBytes(jar))) {
    if (n == name) return data;
  }
  return "<missing>";
}

// The text of a volume's part text entry, without its mark and closing line break.
std::u16string VolumeText(const fs::path& jar) {
  std::string part = Entry(jar, "1");
  std::u16string text;
  for (std::size_t i = 2; i + 1 < part.size() && i + 4 < part.size(); i += 2) {
    text.push_back(
        static_cast<char16_t>(static_cast<std::uint8_t>(part[i]) | static_cast<std::uint8_t>(part[i + 1]) << 8));
  }
  return text;
}

// A fresh folder: {root}/app/y.dat, {root}/book.txt and the output root {root}/out.
struct Scene {
  testing::TempDir dir;
  fs::path root = dir.path();
  fs::path app = root / "app";
  fs::path out = root / "out";
  fs::path book = root / "book.txt";
  std::vector<std::string> args;  // the command line after the program's name
  HostileEnv env;
  CliContext context;

  Scene() {
    fs::create_directory(app);
    fs::create_directory(out);
    WriteBytes(app / "y.dat", testing::MakeTemplate());
    WriteBytes(book, kBook);
    args = {book.string(), "--author", "作者", "--size", "200k", "--output-dir", out.string()};
    context.application_directory = app;
    context.default_output_root = out;
    context.make.env = &env;
    context.make.part_sizes = {3, 6, 12, 24};
    context.make.threads = 1;  // each row runs again with more threads: jars are written in volume order
  }
  void Title(const std::string& title) { args.insert(args.end(), {"--title", title}); }
  void Default() { args[4] = "default"; }
  // The book "-", read from `path` as standard input (nothing: standard input is closed).
  void FromStandardInput(const fs::path& path = {}) {
    args[0] = "-";
    Title("book");
    if (!path.empty()) context.standard_input = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~Scene() {
    if (context.standard_input >= 0) ::close(context.standard_input);
  }
};

// Sizes of the four jars of the book, made once with no fault: the disk-full row fills up inside the third.
std::vector<std::uintmax_t> JarSizes() {
  Scene scene;
  std::ostringstream out, err;
  EXPECT_EQ(RunCli(scene.args, scene.context, out, err), 0) << err.str();
  std::vector<std::uintmax_t> sizes;
  for (int i = 1; i <= 4; ++i)
    sizes.push_back(fs::file_size(scene.out / "book" / ("book_part_" + std::to_string(i) + ".jar")));
  return sizes;
}

const std::vector<std::string> kFourJars = {"book/", "book/book_part_1.jar", "book/book_part_2.jar",
                                            "book/book_part_3.jar", "book/book_part_4.jar"};

struct Row {
  const char* name;
  std::function<void(Scene&)> arrange;
  int exit_code;
  std::string message;                          // standard error, with the scene's folder written {root}
  std::vector<std::string> tree;                // the output root afterwards
  std::function<void(Scene&)> check = nullptr;  // anything more to look at
};

const std::string kCharacters =
    "书名不能包含下列字符：\\ / : * ? \" < > | / the title cannot hold any of \\ / : * ? \" < > |";

TEST(Faults, EachGivesItsMessageAndLeavesNothingHalfMade) {
  const std::vector<std::uintmax_t> sizes = JarSizes();
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "书";
  const Row rows[] = {
      // The book.
      {"book missing",
       [](Scene& s) { fs::remove(s.book); },
       1,
       "{root}/book.txt: 找不到文件 / no such file: {root}/book.txt\n",
       {}},
      {"book is a directory",
       [](Scene& s) { fs::remove(s.book), fs::create_directory(s.book); },
       1,
       "{root}/book.txt: 不是普通文件 / not a regular file: {root}/book.txt\n",
       {}},
      {"book is a FIFO",
       [](Scene& s) { fs::remove(s.book), ::mkfifo(s.book.c_str(), 0644); },
       1,
       "{root}/book.txt: 不是普通文件 / not a regular file: {root}/book.txt\n",
       {}},
      {"book is /dev/zero",
       [](Scene& s) { s.args[0] = "/dev/zero"; },
       1,
       "/dev/zero: 不是普通文件 / not a regular file: /dev/zero\n",
       {}},
      {"book is /dev/full",
       [](Scene& s) { s.args[0] = "/dev/full"; },
       1,
       "/dev/full: 不是普通文件 / not a regular file: /dev/full\n",
       {}},
      {"book of 2 GiB, sparse",
       [](Scene& s) { fs::resize_file(s.book, std::uintmax_t{1} << 31); },
       1,
       "{root}/book.txt: TXT文件太大（须小于2 GiB） / the book is too large (it must be under 2 GiB): "
       "{root}/book.txt (file of 2 GiB or more)\n",
       {}},
      {"book unreadable",
       [](Scene& s) { s.env.unreadable = s.book; },
       1,
       "{root}/book.txt: 无法读取TXT文件 / cannot read the book: {root}/book.txt (Permission denied)\n",
       {}},
      {"book deleted as the Make starts",
       [](Scene& s) { s.env.before_create_directory = [&s] { fs::remove(s.book); }; },
       1,
       "{root}/book.txt: 无法读取TXT文件 / cannot read the book: {root}/book.txt (No such file or directory)\n",
       {}},
      {"book rewritten after it was read",
       [](Scene& s) {
         s.env.before_write = [&s](int n) {
           if (n == 1) WriteBytes(s.book, "changed");
         };
       },
       0, "", kFourJars,
       [](Scene& s) {
         std::u16string joined;
         for (int i = 1; i <= 4; ++i)
           joined += VolumeText(s.out / "book" / ("book_part_" + std::to_string(i) + ".jar"));
         EXPECT_EQ(joined, kBookText);
         WriteBytes(s.book, kBook);  // for the check that the book is unchanged
       }},
      {"book deleted after it was read",
       [](Scene& s) {
         s.env.before_write = [&s](int n) {
           if (n == 2) fs::remove(s.book);
         };
       },
       0, "", kFourJars, [](Scene& s) { WriteBytes(s.book, kBook); }},

      // What the book is, and standard input.
      {"book is UTF-16 without a mark",
       [](Scene& s) { WriteBytes(s.book, testing::Iconv(TextToUtf8(kBookText) + "\n", "UTF-8", "UTF-16LE")); },
       0,
       "{root}/book.txt: 编码 UTF-16LE / encoding UTF-16LE\n{root}/book.txt: 找到 0 个章节 / 0 chapters found\n",
       {"book/", "book/book_part_1.jar", "book/book_part_2.jar", "book/book_part_3.jar", "book/book_part_4.jar",
        "book/book_part_5.jar"},
       [](Scene& s) {
         std::u16string joined;
         for (int i = 1; i <= 5; ++i)
           joined += VolumeText(s.out / "book" / ("book_part_" + std::to_string(i) + ".jar"));
         EXPECT_EQ(joined, kBookText + u"\n");
         WriteBytes(s.book, kBook);
       }},
      // Without a line break or an ASCII character there is no NUL to tell UTF-16 by; read as GBK it holds
      // control characters (三 is 09 4E, 演 14 6F): refused rather than made into nonsense.
      {"book is UTF-16 of Chinese characters alone",
       [](Scene& s) { WriteBytes(s.book, testing::Iconv(TextToUtf8(kBookText), "UTF-8", "UTF-16LE")); },
       1,
       "{root}/book.txt: 无法解码TXT文件 / cannot decode the book: {root}/book.txt "
       "(tried UTF-8 (bad byte at offset 2), GBK (bad byte at offset 4))\n",
       {},
       [](Scene& s) { WriteBytes(s.book, kBook); }},
      {"book is binary",
       [](Scene& s) { WriteBytes(s.book, Hex("1F 8B 08 00 00 00 00 00 00 03")); },
       1,
       "{root}/book.txt: 无法解码TXT文件 / cannot decode the book: {root}/book.txt "
       "(tried GBK (bad byte at offset 0))\n",
       {},
       [](Scene& s) { WriteBytes(s.book, kBook); }},
      {"book is UTF-8, by the window's rule",
       [](Scene& s) {
         WriteBytes(s.book, TextToUtf8(kBookText));
         s.args.insert(s.args.end(), {"--encoding", "gbk"});
       },
       1,
       "{root}/book.txt: 请把TXT转换为ANSI格式 / convert the book to ANSI (GBK) text\n",
       {},
       [](Scene& s) { WriteBytes(s.book, kBook); }},
      {"book of blanks",
       [](Scene& s) { WriteBytes(s.book, "\r\n \xA1\xA1\r\n"); },
       1,
       "{root}/book.txt: TXT文件是空的 / the book is empty\n",
       {},
       [](Scene& s) { WriteBytes(s.book, kBook); }},
      {"standard input", [](Scene& s) { s.FromStandardInput(s.book); }, 0,
       "-: 编码 GBK / encoding GBK\n-: 找到 0 个章节 / 0 chapters found\n", kFourJars},
      {"standard input closed",
       [](Scene& s) { s.FromStandardInput(); },
       1,
       "-: 无法读取标准输入 / cannot read standard input (Bad file descriptor)\n",
       {}},
      {"standard input is a directory",
       [](Scene& s) { s.FromStandardInput(s.app); },
       1,
       "-: 无法读取标准输入 / cannot read standard input (Is a directory)\n",
       {}},
      {"standard input is binary",
       [](Scene& s) {
         WriteBytes(s.root / "input", Hex("1F 8B 08 00 00 00 00 00 00 03"));
         s.FromStandardInput(s.root / "input");
       },
       1,
       "-: 无法解码TXT文件 / cannot decode the book (tried GBK (bad byte at offset 0))\n",
       {}},

      // The output.
      {"output root missing: made", [](Scene& s) { fs::remove(s.out); }, 0, "", kFourJars},
      {"output root is a file",
       [](Scene& s) { fs::remove(s.out), WriteBytes(s.out, "x"); },
       1,
       "{root}/book.txt: 无法创建目录 / cannot create the directory: {root}/out (Not a directory)\n",
       {},
       [](Scene& s) { EXPECT_EQ(ReadBytes(s.out), "x"); }},
      {"output root not writable",
       [](Scene& s) { s.env.directories_denied = true; },
       1,
       "{root}/book.txt: 无法创建目录 / cannot create the directory: {root}/out/book (Permission denied)\n",
       {}},
      {"first jar write fails",
       [](Scene& s) { s.env.failing_write = 1; },
       1,
       "{root}/book.txt: 无法写入文件 / cannot write the file: {root}/out/book/book_part_1.jar (Input/output error)\n",
       {}},
      {"disk fills inside the third volume",
       [&sizes](Scene& s) { s.env.bytes_until_full = static_cast<long long>(sizes[0] + sizes[1] + sizes[2] / 2); },
       1,
       "{root}/book.txt: 无法写入文件 / cannot write the file: {root}/out/book/book_part_3.jar (No space left on "
       "device)\n",
       {}},
      {"the first .jad cannot be written",
       [](Scene& s) {
         s.args.push_back("--jad");
         s.env.failing_write = 5;  // after the four jars
       },
       1,
       "{root}/book.txt: 无法写入文件 / cannot write the file: {root}/out/book/book_part_1.jad (Input/output error)\n",
       {}},
      {"memory runs out while the third volume is written (on whichever thread)",
       [](Scene& s) { s.env.out_of_memory_write = 3; },
       1,
       "{root}/book.txt: 内存不足 / out of memory\n",
       {}},
      {"memory runs out while the .jad is written",
       [](Scene& s) {
         s.args.push_back("--jad");
         s.env.out_of_memory_write = 5;  // after the four jars
       },
       1,
       "{root}/book.txt: 内存不足 / out of memory\n",
       {}},
      {"single volume: disk full",
       [](Scene& s) { s.Default(), s.env.bytes_until_full = 100; },
       1,
       "{root}/book.txt: 无法写入文件 / cannot write the file: {root}/out/book/book.jar (No space left on device)\n",
       {}},

      // The template.
      {"template missing",
       [](Scene& s) { fs::remove(s.app / "y.dat"); },
       1,
       "{root}/book.txt: 无法使用模板文件y.dat / cannot use the template y.dat: {root}/app/y.dat (No such file or "
       "directory)\n",
       {}},
      {"template empty",
       [](Scene& s) { WriteBytes(s.app / "y.dat", ""); },
       1,
       "{root}/book.txt: 无法使用模板文件y.dat / cannot use the template y.dat: {root}/app/y.dat (empty file)\n",
       {}},
      {"template not a zip",
       [](Scene& s) { WriteBytes(s.app / "y.dat", "MIDlet-1: not an archive"); },
       1,
       "{root}/book.txt: 无法使用模板文件y.dat / cannot use the template y.dat: {root}/app/y.dat (Not a zip archive)\n",
       {}},
      {"template truncated",
       [](Scene& s) {
         std::string y_dat = testing::MakeTemplate();
         WriteBytes(s.app / "y.dat", y_dat.substr(0, y_dat.size() - 30));
       },
       1,
       "{root}/book.txt: 无法使用模板文件y.dat / cannot use the template y.dat: {root}/app/y.dat (Not a zip archive)\n",
       {}},
      {"template is a directory",
       [](Scene& s) { fs::remove(s.app / "y.dat"), fs::create_directory(s.app / "y.dat"); },
       1,
       "{root}/book.txt: 无法使用模板文件y.dat / cannot use the template y.dat: {root}/app/y.dat (Is a directory)\n",
       {}},

      // Titles.
      {"title of 300 characters",
       [](Scene& s) { s.Title(std::string(300, 'a')); },
       1,
       "{root}/book.txt: 无法创建目录 / cannot create the directory: {root}/out/" + std::string(300, 'a') +
           " (File name too long)\n",
       {}},
      {"title of 100 Chinese characters (300 bytes)",
       [&hundred](Scene& s) { s.Title(hundred); },
       1,
       "{root}/book.txt: 无法创建目录 / cannot create the directory: {root}/out/" + hundred + " (File name too long)\n",
       {}},
      // The emoji is two UTF-16 units and ก has no code in code page 936: each unit's initial is "?", which
      // no file name may hold.
      {"title with emoji and characters outside code page 936",
       [](Scene& s) { s.Title("书😀ก"); },
       0,
       "",
       {"书😀ก/", "书😀ก/s____part_1.jar", "书😀ก/s____part_2.jar", "书😀ก/s____part_3.jar", "书😀ก/s____part_4.jar"},
       [](Scene& s) {
         const fs::path jar = s.out / "书😀ก" / "s____part_2.jar";
         std::string title_bytes;
         ASSERT_TRUE(PercentHexToBytes(vbGB2UTF(u"书😀ก"), &title_bytes));
         EXPECT_NE(Entry(jar, "0").find(title_bytes), std::string::npos) << "the descriptor keeps the title";
         EXPECT_NE(Entry(jar, "META-INF/MANIFEST.MF").find(title_bytes), std::string::npos)
             << "the manifest keeps the title";
       }},
      {"title with a slash", [](Scene& s) { s.Title("a/b"); }, 1, "{root}/book.txt: " + kCharacters + "\n", {}},
      {"title with a backslash", [](Scene& s) { s.Title("a\\b"); }, 1, "{root}/book.txt: " + kCharacters + "\n", {}},
      {"title leaving the output root",
       [](Scene& s) { s.Title("../../escape"); },
       1,
       "{root}/book.txt: " + kCharacters + "\n",
       {}},
      {"title ..",
       [](Scene& s) { s.Title(".."); },
       1,
       "{root}/book.txt: 书名不能是“.”或“..” / the title cannot be \".\" or \"..\"\n",
       {}},
      {"title .",
       [](Scene& s) { s.Title("."); },
       1,
       "{root}/book.txt: 书名不能是“.”或“..” / the title cannot be \".\" or \"..\"\n",
       {}},
      {"title with a line break",
       [](Scene& s) { s.Title("a\nb"); },
       1,
       "{root}/book.txt: 书名不能包含控制字符 / the title cannot hold control characters\n",
       {}},
      {"title with DEL",
       [](Scene& s) { s.Title("a\x7f"); },
       1,
       "{root}/book.txt: 书名不能包含控制字符 / the title cannot hold control characters\n",
       {}},
      {"title with a colon", [](Scene& s) { s.Title("a:b"); }, 1, "{root}/book.txt: " + kCharacters + "\n", {}},
      // Names only Windows refuses are this system's to judge: here they are ordinary names.
      {"title CON, with a trailing dot and blank (the stem loses the blank)",
       [](Scene& s) { s.Default(), s.Title("CON. "); },
       0,
       "",
       {"CON. /", "CON. /CON..jar"}},
  };

  const std::string template_bytes = testing::MakeTemplate();
  for (const Row& row : rows) {
    for (unsigned threads : {1u, 2u, 4u}) {
      SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(threads) + " threads");
      Scene scene;
      scene.context.make.threads = threads;
      row.arrange(scene);
      std::ostringstream out, err;
      const int exit_code = RunCli(scene.args, scene.context, out, err);
      const std::string root = scene.root.string();

      EXPECT_EQ(exit_code, row.exit_code);
      if (row.exit_code == 0) {
        const std::string made =
            scene.args[0] + ": 编码 GBK / encoding GBK\n" + scene.args[0] + ": 找到 0 个章节 / 0 chapters found\n";
        const std::string said = row.message.empty() ? made : row.message;
        EXPECT_EQ(Replace(err.str(), root, "{root}"), Replace(said, root, "{root}"));
        EXPECT_NE(out.str(), "");
      } else {
        EXPECT_EQ(out.str(), "") << "nothing reported as made";
        EXPECT_EQ(Replace(err.str(), root, "{root}"), row.message);
      }
      if (row.check) row.check(scene);
      if (fs::is_directory(scene.out)) {
        EXPECT_EQ(Tree(scene.out), row.tree);
      }
      if (fs::is_regular_file(scene.book) && fs::file_size(scene.book) < 1024) {
        EXPECT_EQ(ReadBytes(scene.book), kBook) << "the book is only read";
      }
      if (fs::is_regular_file(scene.app / "y.dat") && fs::file_size(scene.app / "y.dat") > 30) {
        EXPECT_EQ(Tree(scene.app), std::vector<std::string>{"y.dat"});
      }
    }
  }
}

// A real write that stops halfway: the file size limit makes write(2) fail once the temporary jar holds that
// many bytes. No jar is left under its final name and no temporary file stays behind.
TEST(Faults, WriteStoppedHalfwayLeavesNoFile) {
  Scene scene;
  scene.context.make.env = nullptr;  // the real file system
  scene.Default();
  rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  limit.rlim_cur = 300;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::ostringstream out, err;
  const int exit_code = RunCli(scene.args, scene.context, out, err);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(exit_code, 1);
  EXPECT_EQ(out.str(), "");
  const std::string root = scene.root.string();
  EXPECT_EQ(Replace(err.str(), root, "{root}"),
            "{root}/book.txt: 无法写入文件 / cannot write the file: {root}/out/book/book.jar (File too large)\n");
  EXPECT_EQ(Tree(scene.out), std::vector<std::string>{});
}

}  // namespace
}  // namespace shuxia
