#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "make/about.h"
#include "text/code_page.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgramName = "shuxia-cli";

// A book split into more volumes than this shows its progress on a terminal; fewer are done before it matters.
constexpr int kProgressMinVolumes = 4;

constexpr std::string_view kHelp =
    R"(把GBK编码的TXT电子书制作成J2ME手机的JAR电子书。
Turns GBK-encoded .txt books into .jar e-books for J2ME phones.

用法 Usage:
  shuxia-cli 书.txt... --author 作者 [选项]
  shuxia-cli BOOK.txt... --author AUTHOR [options]

选项 Options:
  --author A        作者（必填）
                    the author (required)
  --title T         书名；默认为文件名去掉 .txt；只能用于一本书
                    the title; defaults to the file name without .txt; one book only
  --maker M         制作者；默认为“匿名”
                    the maker; "匿名" when not given
  --size S          分卷：默认（不分卷）、200k、500k、800k、1500k
                    volumes: default (one volume), 200k, 500k, 800k, 1500k
  --ascii-names     手机不支持中文文件名：程序名用书名的拼音首字母
                    the phone takes no Chinese file names: name the MIDlet by the title's initials
  --output-dir D    在 D 中建立工作目录（默认为当前目录）
                    make the work directories in D (default: the current directory)
  --level N         压缩级别：1（最快）到 12（最小），默认为 10
                    compression level: 1 (fastest) to 12 (smallest), 10 when not given
  -h, --help        显示本帮助 / show this help
  --version         显示版本 / show the version

每本书在以书名命名的新目录中生成，输出该目录和每个 JAR 文件的路径。
Each book is made in a new directory named after its title; prints that directory and each jar.

退出码 Exit status:
  0  全部生成成功 / every book was made
  1  有书被拒绝或失败，其余照常生成 / a book was refused or failed; the others were made
  2  用法错误 / usage error
)";

struct Arguments {
  std::vector<std::string> books;
  std::optional<std::string> author;
  std::optional<std::string> title;
  std::string maker;
  SizeOption size = SizeOption::kDefault;
  bool ascii_names = false;
  std::optional<std::string> output_dir;
  int level = kDefaultDeflateLevel;
  bool help = false;
  bool version = false;
};

std::string AsciiLower(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The window's captions ("默认", "200k", "500k", "800K", "1500K") and their plain forms, in any case.
std::optional<SizeOption> ParseSizeOption(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, SizeOption>, 6> kNames = {{
      {"默认", SizeOption::kDefault},
      {"default", SizeOption::kDefault},
      {"200k", SizeOption::k200k},
      {"500k", SizeOption::k500k},
      {"800k", SizeOption::k800k},
      {"1500k", SizeOption::k1500k},
  }};
  const std::string lower = AsciiLower(name);
  for (const auto& [known, option] : kNames) {
    if (lower == known) return option;
  }
  return std::nullopt;
}

// "1" to "12", digits only.
std::optional<int> ParseLevel(std::string_view name) {
  if (name.empty() || name.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < kMinDeflateLevel || value > kMaxDeflateLevel) return std::nullopt;
  return value;
}

// The title a book gets without --title: its file name, less a ".txt" in any case.
std::u16string TitleFromFileName(const std::string& book) {
  std::string name = fs::path(book).filename().string();
  if (name.size() > 4 && AsciiLower(std::string_view(name).substr(name.size() - 4)) == ".txt") {
    name.resize(name.size() - 4);
  }
  return Utf8ToText(name);
}

// Parses the command line. Returns an error text for a usage error, empty otherwise.
std::string ParseArguments(std::span<const std::string> args, Arguments* parsed) {
  CLI::App app{"", std::string(kProgramName)};
  app.set_help_flag();  // our own --help, in two languages
  app.add_flag("-h,--help", parsed->help);
  app.add_flag("--version", parsed->version);
  app.add_option("books", parsed->books);
  app.add_option("--author", parsed->author);
  app.add_option("--title", parsed->title);
  app.add_option("--maker", parsed->maker);
  std::string size_name;
  CLI::Option* size = app.add_option("--size", size_name);
  app.add_flag("--ascii-names", parsed->ascii_names);
  app.add_option("--output-dir", parsed->output_dir);
  std::string level_name;
  CLI::Option* level = app.add_option("--level", level_name);

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return e.what();
  }
  if (parsed->help || parsed->version) return {};

  if (size->count() > 0) {
    std::optional<SizeOption> option = ParseSizeOption(size_name);
    if (!option)
      return "--size: 未知的分卷大小 unknown size \"" + size_name + "\" (默认|default, 200k, 500k, 800k, 1500k)";
    parsed->size = *option;
  }
  if (level->count() > 0) {
    std::optional<int> value = ParseLevel(level_name);
    if (!value) return "--level: 压缩级别须为 1 到 12 / the level must be 1 to 12: \"" + level_name + "\"";
    parsed->level = *value;
  }
  if (parsed->books.empty()) return "缺少TXT文件 / no book given";
  if (!parsed->author) return "缺少 --author / --author is required";
  if (parsed->title && parsed->books.size() > 1) {
    return "--title 只能用于一本书 / --title takes one book only";
  }
  if (parsed->output_dir && parsed->output_dir->empty()) return "--output-dir 为空 / --output-dir is empty";
  return {};
}

// Shows "书名 5/36" on one line, redrawn in place, and clears it when the book is done.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, std::u16string_view title) : err_(err), title_(TextToUtf8(title)) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() {
    if (shown_) err_ << "\r\033[K" << std::flush;
  }

  void Update(int done, int total) {
    if (total < kProgressMinVolumes) return;
    err_ << "\r\033[K" << title_ << ' ' << done << '/' << total << std::flush;
    shown_ = true;
  }

 private:
  std::ostream& err_;
  std::string title_;
  bool shown_ = false;
};

fs::path Absolute(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return ec ? path : absolute.lexically_normal();
}

// What was found in a made book, one fact a line on standard error: "BOOK: 中文 / English".
void PrintChapterFacts(const std::string& book, const MakeOutcome& outcome, std::ostream& err) {
  const std::size_t n = outcome.chapters;
  err << book << ": 找到 " << n << " 个章节 / " << n << (n == 1 ? " chapter" : " chapters") << " found\n";
  if (const std::size_t left_out = outcome.chapters_left_out; left_out > 0) {
    err << book << ": " << left_out << " 个章节超出一卷目录最多 65535 项，未列入 / " << left_out
        << (left_out == 1 ? " chapter" : " chapters") << " left out of full chapter lists (65535 a volume)\n";
  }
}

// One Make. Returns true when the book was made.
bool MakeBook(const std::string& book, const Arguments& arguments, const fs::path& output_root,
              const CliContext& context, std::ostream& out, std::ostream& err) {
  MakeRequest request;
  request.bookname = arguments.title ? Utf8ToText(*arguments.title) : TitleFromFileName(book);
  request.author = Utf8ToText(*arguments.author);
  request.maker = Utf8ToText(arguments.maker);
  request.filename = fs::path(book);
  request.size = arguments.size;
  request.chinese_file_names = !arguments.ascii_names;
  request.output_root = output_root;
  request.application_directory = context.application_directory;
  request.level = arguments.level;

  MakeOptions options = context.make;
  std::optional<ProgressLine> progress;
  if (context.is_terminal) {
    progress.emplace(err, request.bookname);
    options.progress = [&progress](int done, int total) { progress->Update(done, total); };
  } else {
    options.progress = nullptr;
  }
  MakeOutcome outcome = Make(request, options);
  progress.reset();

  if (!outcome.ok()) {
    err << book << ": " << outcome.message << '\n';
    return false;
  }
  out << outcome.work_directory.string() << '\n';
  for (const fs::path& jar : outcome.jars) out << jar.string() << '\n';
  PrintChapterFacts(book, outcome, err);
  return true;
}

int Run(std::span<const std::string> args, const CliContext& context, std::ostream& out, std::ostream& err) {
  Arguments arguments;
  if (std::string problem = ParseArguments(args, &arguments); !problem.empty()) {
    err << kProgramName << ": " << problem << '\n'
        << "用法 Usage: shuxia-cli BOOK.txt... --author AUTHOR [options]   (--help)\n";
    return kExitUsage;
  }
  if (arguments.help) {
    out << kProductTitle << ' ' << kProductVersion << '\n' << kHelp;
    return kExitMade;
  }
  if (arguments.version) {
    out << kProductTitle << ' ' << kProductVersion << '\n';
    return kExitMade;
  }

  const fs::path output_root =
      Absolute(arguments.output_dir ? fs::path(*arguments.output_dir) : context.default_output_root);
  bool all_made = true;
  for (const std::string& book : arguments.books) {
    if (!MakeBook(book, arguments, output_root, context, out, err)) all_made = false;
  }
  return all_made ? kExitMade : kExitFailed;
}

}  // namespace

int RunCli(std::span<const std::string> args, const CliContext& context, std::ostream& out, std::ostream& err) {
  try {
    int code = Run(args, context, out, err);
    // A script reads the list of jars from standard output: losing it (a full disk, a closed pipe) is a failure.
    if (!out.flush()) {
      err << kProgramName << ": 无法写入标准输出 / cannot write standard output\n";
      return code == kExitMade ? kExitFailed : code;
    }
    return code;
  } catch (const std::exception& e) {
    err << kProgramName << ": " << e.what() << '\n';
  } catch (...) {
    err << kProgramName << ": unexpected failure\n";
  }
  return kExitFailed;
}

}  // namespace shuxia
