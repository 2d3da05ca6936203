// What the command line does when it cannot make a book: the message, the exit code, and what is left on disk.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/fault_env.h"
#include "support/temp_dir.h"

namespace shuxia::testing {
namespace {

namespace fs = std::filesystem;

// `text` with "{tmp}", "{app}" and "{out}" replaced by those directories.
std::string Expand(std::string text, const fs::path& tmp, const fs::path& app, const fs::path& out) {
  for (const auto& [mark, path] : {std::pair{"{tmp}", tmp}, std::pair{"{app}", app}, std::pair{"{out}", out}}) {
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 5, path.string());
  }
  return text;
}

enum class BookKind { kGbk, kMissing, kDirectory };
enum class TemplateKind { kGood, kMissing, kCorrupt };

struct RefusalCase {
  const char* name;
  const char* book;  // under the temporary directory
  BookKind book_kind = BookKind::kGbk;
  std::string book_bytes;            // for kGbk: the bytes; empty means the usual fixture book
  std::vector<std::string> options;  // after the book; --author 王应麟 unless they give one
  TemplateKind y_dat = TemplateKind::kGood;
  int failing_write = 0;  // this jar write fails (1-based); 0: none
  // After "BOOK: ". Ends with "(" when the reason that follows is the system's.
  const char* message;
  std::vector<std::string> left;  // everything under the output root afterwards
};

// Each refusal and failure, in the window's words and in English, plus the ones that only the core can see.
TEST_F(CliTest, RefusalsAndFailures) {
  // clang-format off
  const RefusalCase cases[] = {
      {"empty author", "三字经.txt", BookKind::kGbk, "", {"--author", ""}, TemplateKind::kGood, 0,
       "请输入作者 / the author is empty", {}},
      {"empty title", "三字经.txt", BookKind::kGbk, "", {"--title", ""}, TemplateKind::kGood, 0,
       "请输入书名 / the title is empty", {}},
      {"no such book", "nope.txt", BookKind::kMissing, "", {}, TemplateKind::kGood, 0,
       "找不到文件 / no such file: {tmp}/nope.txt", {}},
      {"book is a directory", "dir.txt", BookKind::kDirectory, "", {}, TemplateKind::kGood, 0,
       "不是普通文件 / not a regular file: {tmp}/dir.txt", {}},
      // Refused for what it is after the work directory was made: the directory goes again.
      {"UTF-8 mark, the window's rule", "bom.txt", BookKind::kGbk, "\xEF\xBB\xBFxyz", {"--encoding", "gbk"},
       TemplateKind::kGood, 0, "请把TXT转换为ANSI格式 / convert the book to ANSI (GBK) text", {}},
      {"UTF-16 mark, volumes, the window's rule", "bom.txt", BookKind::kGbk, std::string("\xFF\xFEx\0", 4),
       {"--size", "200k", "--encoding", "GBK"}, TemplateKind::kGood, 0,
       "请把TXT转换为ANSI格式 / convert the book to ANSI (GBK) text", {}},
      {"empty book", "empty.txt", BookKind::kGbk, "\r\n", {}, TemplateKind::kGood, 0,
       "TXT文件是空的 / the book is empty", {}},
      {"no template", "三字经.txt", BookKind::kGbk, "", {}, TemplateKind::kMissing, 0,
       "无法使用模板文件y.dat / cannot use the template y.dat: {app}/y.dat (", {}},
      {"corrupt template", "三字经.txt", BookKind::kGbk, "", {}, TemplateKind::kCorrupt, 0,
       "无法使用模板文件y.dat / cannot use the template y.dat: {app}/y.dat (", {}},
      {"output root is a file", "三字经.txt", BookKind::kGbk, "", {"--output-dir", "{app}/y.dat"},
       TemplateKind::kGood, 0, "无法创建目录 / cannot create the directory: {app}/y.dat (", {}},
      {"output root under a file", "三字经.txt", BookKind::kGbk, "", {"--output-dir", "{app}/y.dat/a/b"},
       TemplateKind::kGood, 0, "无法创建目录 / cannot create the directory: {app}/y.dat/a (", {}},
      // A jar that cannot be written: no jar is left, and no work directory.
      {"second jar unwritable", "三字经.txt", BookKind::kGbk, "", {"--size", "200k"}, TemplateKind::kGood, 2,
       "无法写入文件 / cannot write the file: {out}/三字经/szj_part_", {}},
  };
  // clang-format on
  int row = 0;
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = tmp_ / std::to_string(row++);
    app_ = dir / "app";
    out_ = dir / "out";
    fs::create_directories(app_);
    fs::create_directory(out_);
    if (c.y_dat == TemplateKind::kGood) WriteBytes(app_ / "y.dat", template_bytes_);
    if (c.y_dat == TemplateKind::kCorrupt) WriteBytes(app_ / "y.dat", template_bytes_.substr(0, 100));

    const std::string book = (dir / c.book).string();
    if (c.book_kind == BookKind::kGbk) WriteBytes(book, c.book_bytes.empty() ? Gbk(kBookText) : c.book_bytes);
    if (c.book_kind == BookKind::kDirectory) fs::create_directory(book);

    std::vector<std::string> args = {book};
    for (const std::string& option : c.options) args.push_back(Expand(option, dir, app_, out_));
    if (std::find(args.begin(), args.end(), "--author") == args.end()) args.insert(args.end(), {"--author", "王应麟"});
    FaultEnv env;
    env.failing_write = c.failing_write;
    CliRun run = Run(args, false, &env);

    EXPECT_EQ(run.exit_code, kExitFailed);
    EXPECT_EQ(run.out, "");
    const std::string message = book + ": " + Expand(c.message, dir, app_, out_);
    if (message.ends_with("(") || c.failing_write != 0) {
      EXPECT_TRUE(run.err.starts_with(message)) << run.err;
      EXPECT_TRUE(run.err.ends_with(")\n")) << run.err;
    } else {
      EXPECT_EQ(run.err, message + "\n");
    }
    EXPECT_EQ(Tree(out_), c.left);
  }
}

// A wrong command line is refused before any book is touched.
TEST_F(CliTest, UsageErrors) {
  const std::string book = WriteBook("三字经.txt", Gbk(kBookText));
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--author", "x"},                              // no book
      {book},                                         // no author
      {book, book, "--author", "x", "--title", "t"},  // one title for two books
      {book, "--author", "x", "--size", "300k"},
      {book, "--author", "x", "--size"},
      {book, "--author", "x", "--output-dir", ""},
      {book, "--author", "x", "--bogus"},
      {book, "--author", "x", "--encoding", "latin1"},
      {book, "--author", "x", "--encoding"},
      {"-", "--author", "x"},  // standard input needs a title
      {"-", "-", "--author", "x", "--title", "t"},
      {book, "--author", "x", "--level", "0"},
      {book, "--author", "x", "--level", "13"},
      {book, "--author", "x", "--level", "x"},
      {book, "--author", "x", "--level", "+5"},
      {book, "--author", "x", "--level", ""},
      {book, "--author", "x", "--level"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& arg : args) joined += arg + " ";
    SCOPED_TRACE(joined);
    CliRun run = Run(args);
    EXPECT_EQ(run.exit_code, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("shuxia-cli: ")) << run.err;
    EXPECT_EQ(Tree(out_), std::vector<std::string>{});
  }
}

// Every line the command line prints about a usage error is "shuxia-cli: 中文 / English".
TEST_F(CliTest, UsageErrorsInBothLanguages) {
  const std::string book = WriteBook("三字经.txt", Gbk(kBookText));
  const std::string usage =
      "shuxia-cli: 用法 / usage: shuxia-cli BOOK.txt... --author AUTHOR [options]; BOOK.epub|BOOK.html... "
      "[options]   (--help)\n";
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "缺少TXT文件 / no book given"},
      {{book}, "缺少 --author / --author is required"},
      {{book, "--author", "x", "--bogus"}, "未知的选项 / unknown option: --bogus"},
      {{book, "--author", "x", "--size"}, "选项缺少值 / the option needs a value: --size"},
      {{book, "--author", "x", "--size", "300k"},
       "未知的分卷大小 / unknown volume size: 300k (默认|default, 200k, 500k, 800k, 1500k)"},
      {{book, "--author", "x", "--encoding", "latin1"},
       "未知的编码 / unknown encoding: latin1 (auto, gbk, gb18030, utf-8, utf-16le, utf-16be, big5)"},
      {{"-", "--author", "x"},
       "从标准输入读取时须用 --title 给出书名 / --title is required to read the book from "
       "standard input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    CliRun run = Run(c.args);
    EXPECT_EQ(run.exit_code, kExitUsage);
    EXPECT_EQ(run.err, std::string("shuxia-cli: ") + c.message + "\n" + usage);
  }
}

TEST_F(CliTest, Version) {
  CliRun run = Run({"--version"});
  EXPECT_EQ(run.exit_code, kExitMade);
  EXPECT_EQ(run.out, "书匣 Shuxia 0.1.0\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, HelpInChineseAndEnglish) {
  for (const char* flag : {"--help", "-h"}) {
    CliRun run = Run({flag});
    EXPECT_EQ(run.exit_code, kExitMade);
    EXPECT_EQ(run.err, "");
    for (const char* text : {"用法", "Usage", "--author", "--size", "--ascii-names", "--output-dir", "1500k",
                             "--encoding", "big5", "--jad", "--level", "--version", "标准输入", "standard input"}) {
      EXPECT_NE(run.out.find(text), std::string::npos) << flag << " lacks " << text;
    }
  }
}

// A title becomes a directory name: one that would leave the output root, or that file systems refuse, is
// refused before anything is made, whether it comes from --title or from the book's file name. The output root
// lies inside the temporary directory, so a title that climbed out of it would show there.
TEST_F(CliTest, HostileTitlesMakeNothing) {
  constexpr const char* kCharacters =
      "书名不能包含下列字符：\\ / : * ? \" < > | / the title cannot hold any of \\ / : * ? \" < > |";
  constexpr const char* kDots = "书名不能是“.”或“..” / the title cannot be \".\" or \"..\"";
  constexpr const char* kControl = "书名不能包含控制字符 / the title cannot hold control characters";
  const struct {
    const char* title;  // nullptr: the book's file name decides
    const char* book;
    const char* message;
  } cases[] = {
      {"../x", "x.txt", kCharacters},
      {"a/b", "x.txt", kCharacters},
      {"/tmp/x", "x.txt", kCharacters},
      {"..", "x.txt", kDots},
      {".", "x.txt", kDots},
      {"a\\b", "x.txt", kCharacters},
      {"a\001b", "x.txt", kControl},
      {"a\tb", "x.txt", kControl},
      {"a\nb", "x.txt", kControl},
      {"a:b", "x.txt", kCharacters},
      {"a*b", "x.txt", kCharacters},
      {"a?b", "x.txt", kCharacters},
      {"a\"b", "x.txt", kCharacters},
      {"a<b", "x.txt", kCharacters},
      {"a>b", "x.txt", kCharacters},
      {"a|b", "x.txt", kCharacters},
      {nullptr, "a|b.txt", kCharacters},
      {nullptr, "a:b.txt", kCharacters},
      {nullptr, "a\\..\\x.txt", kCharacters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title ? c.title : c.book);
    const std::string book = WriteBook(c.book, Gbk(kBookText));
    const std::vector<std::string> before = Tree(tmp_.path());
    std::vector<std::string> args = {book, "--author", "x"};
    if (c.title) args.insert(args.end(), {"--title", c.title});
    for (const char* size : {"默认", "200k"}) {
      args.insert(args.end(), {"--size", size});
      CliRun run = Run(args);
      EXPECT_EQ(run.exit_code, kExitFailed);
      EXPECT_EQ(run.err, book + ": " + c.message + "\n");
      EXPECT_EQ(Tree(tmp_.path()), before);
      EXPECT_FALSE(fs::exists("/tmp/x"));
      args.resize(args.size() - 2);
    }
    fs::remove(book);
  }
}

// Standard output that cannot be written (a full disk): the jars are made, but their list is lost.
TEST_F(CliTest, LostOutputIsAFailure) {
  struct Full : std::streambuf {
    int overflow(int) override { return traits_type::eof(); }
  } full;
  std::ostream out(&full);
  std::ostringstream err;
  CliContext context;
  context.application_directory = app_;
  context.default_output_root = out_;
  context.make.part_sizes = part_sizes_;
  const std::vector<std::string> args = {WriteBook("x.txt", Gbk(u"ab")), "--author", "a"};
  EXPECT_EQ(RunCli(args, context, out, err), kExitFailed);
  EXPECT_EQ(err.str(), MadeGbk(args[0]) + "shuxia-cli: 无法写入标准输出 / cannot write standard output\n");
}

}  // namespace
}  // namespace shuxia::testing
