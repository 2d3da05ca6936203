/*
 * Runs the command-line tool: parses the arguments with CLI11 into Arguments, checks them, then
 * makes each book in turn through Make and prints what came of it. Run fixes the order. First
 * ParseArguments runs, then OptionsProblem on a request built by RequestFor, so that bad options
 * are usage errors before any book is read. Then come help or version, and then MakeBook for each
 * book. MakeBook builds one book's request, reads standard input for "-", draws a progress line on
 * a terminal, and writes paths to out and messages to err. RunCli wraps Run, turning an exception
 * or a failed flush of out into an exit status.
 */
#include "cli/cli.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "make/about.h"
#include "make/options.h"
#include "make/report.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;

// Prefixes every usage and failure line written to err, and is the name CLI11 is given.
constexpr std::string_view kProgramName = "shuxia-cli";

// A book split into more volumes than this shows its progress on a terminal; fewer are done before it matters.
constexpr int kProgressMinVolumes = 4;

// Written by --help after the product title and version line, in Chinese and English.
constexpr std::string_view kHelp =
    R"(把TXT、EPUB或HTML电子书制作成J2ME手机的JAR电子书。
Turns .txt, .epub and .html books into .jar e-books for J2ME phones.

用法 Usage:
  shuxia-cli 书.txt... --author 作者 [选项]
  shuxia-cli 书.epub|书.html... [--author 作者] [选项]
  shuxia-cli BOOK.txt... --author AUTHOR [options]
  shuxia-cli BOOK.epub|BOOK.html... [--author AUTHOR] [options]
  shuxia-cli - --title T --author A [...]   （标准输入 / standard input）

书 Books:
  .txt              纯文本，编码见 --encoding
                    plain text, in the encoding --encoding says
  .epub             EPUB 2 或 3：按书脊顺序读出各文档的文字（段落、标题
                    各占一行），章节取自书中的目录，书名和作者取自书中
                    信息；受DRM保护、损坏或不是EPUB的书会被拒绝
                    EPUB 2 or 3: the text of its documents in the order
                    of its spine (paragraphs and headings a line each),
                    the chapters from its own table of contents, title
                    and author from its metadata; a book protected by
                    DRM, broken or no EPUB is refused
  .html .htm .xhtml 一个网页：文字规则同 EPUB，章节取自其标题元素，编码
                    取自字节顺序标记、meta 或自动识别
                    one page: the text as in an EPUB, the chapters from
                    its heading elements, the encoding from its byte-order
                    mark, its meta element or told from the bytes
  给出的 --title、--author 优先于书中的信息。
  --title and --author, when given, win over what the book says.

选项 Options:
  --author A        作者（TXT 书必填；EPUB、HTML 默认取自书中）
                    the author (required for a .txt book; an EPUB or HTML
                    book's own by default)
  --title T         书名；默认取自书中（EPUB、HTML），否则为文件名去掉
                    扩展名；只能用于一本书；从标准输入读取时必填
                    the title; by default the book's own (EPUB, HTML),
                    else the file name without its extension; one book
                    only; required with -
  --maker M         制作者；默认为“匿名”
                    the maker; "匿名" when not given
  --size S          分卷：默认（不分卷）、200k、500k、800k、1500k
                    volumes: default (one volume), 200k, 500k, 800k, 1500k
  --encoding E      TXT 书的编码：auto（默认，自动识别）、gbk、gb18030、
                    utf-8、utf-16le、utf-16be、big5（HTML 只认 auto、
                    gbk 以外的编码，EPUB 不用）
                    a .txt book's encoding: auto (the default: told from
                    the bytes), gbk, gb18030, utf-8, utf-16le, utf-16be,
                    big5 (an HTML page takes those but auto and gbk; an
                    EPUB none)
                    auto 依次看字节顺序标记、UTF-8、UTF-16，再在 GBK 与
                    Big5 之间选择；无法干净解码的书会被拒绝。gbk 与窗口
                    相同：无效字节成为 �。
                    auto looks at byte-order marks, UTF-8 and UTF-16, then
                    chooses between GBK and Big5; a book that does not
                    decode cleanly is refused. gbk does what the window
                    does: bad bytes become �.
  --ascii-names     手机不支持中文文件名：程序名用书名的拼音首字母
                    the phone takes no Chinese file names: name the MIDlet
                    by the title's initials
  --output-dir D    在 D 中建立工作目录（默认为当前目录；不存在时
                    连同上级目录一起创建）
                    make the work directories in D (default: the current
                    directory; created with its parents)
  --jad             在每个 JAR 旁边另写一个 .jad 描述文件，供无线下载安装
                    write a .jad beside each jar, for installs over the air
  --level N         压缩级别：1（最快）到 12（最小），默认为 10
                    compression level: 1 (fastest) to 12 (smallest),
                    10 when not given
  --chars N         每卷 N 字（1000 到 10000000），代替 --size
                    volumes of N characters (1000 to 10000000), in place
                    of --size
  --max-jar SIZE    每个 JAR 不超过 SIZE 字节（含阅读器），可带 K 或 M，
                    如 64K；与 --size 或 --chars 同用时，哪个先到就在
                    哪里分卷
                    every jar at most SIZE bytes, the reader included;
                    K (1024) and M suffixes, as in 64K; with --size or
                    --chars a volume ends at whichever limit comes first
  --chapter-cuts    在章节处分卷：卷的最后五分之一里有章节标题时，在
                    最后一个标题前分卷；否则在最后二十分之一里的最后
                    一个换行处分卷
                    end volumes at chapters: before the last heading in
                    a volume's final fifth, else after the last line
                    break in its final twentieth
  --convert C       简繁转换（OpenCC）：正文、书名、作者和制作者都转换；
                    C 为 s2t、t2s、s2tw、tw2s、s2twp、tw2sp、s2hk、
                    hk2s、t2tw、t2hk
                    convert the text, title, author and maker between
                    simplified and traditional Chinese (OpenCC); C is
                    s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s,
                    t2tw or t2hk
  --reflow          合并硬换行：把按固定宽度折行的书还原成段落
                    join the lines of a hard-wrapped book back into
                    its paragraphs
  --tidy            整理：去掉行尾空白，连续的空行只留一行，段首缩进
                    两个全角空格（诗歌和 ＊＊＊ 之类的行不变）
                    tidy: trailing blanks off, one blank line at most,
                    paragraphs indented by two full-width blanks (verse
                    and lines such as ＊＊＊ stay as they are)
  --font PX[,PX…]   每卷带上自己的点阵字库，含它显示的每个字：字号为
                    12、13、15、16、24 或 32 像素，可给多个，以逗号分隔，
                    阅读器先用第一个；没有中文字体的手机和模拟器也能显示
                    中文。字库里没有的字由手机的字体显示，报告会说缺几个
                    each volume carries its own pixel font, the glyphs of
                    every character it shows, at these sizes: 12, 13, 15,
                    16, 24 or 32 pixels, separated by commas, the reader
                    opening in the first; phones and emulators without a
                    Chinese font show the text. Characters the font lacks
                    are drawn with the phone's font; the report counts them
  -h, --help        显示本帮助 / show this help
  --version         显示版本 / show the version

每本书在以书名命名的新目录中生成。标准输出为该目录和每个 JAR
（及 .jad）文件的路径，每行一个；编码等信息和错误写到标准错误。
Each book is made in a new directory named after its title. Standard output
lists that directory and each jar (and .jad), one path a line; the encoding,
other information and errors go to standard error.

退出码 Exit status:
  0  全部生成成功 / every book was made
  1  有书被拒绝或失败，其余照常生成
     a book was refused or failed; the others were made
  2  用法错误 / usage error
)";

// What ParseArguments fills from the command line; options not given keep these defaults. author,
// title and output_dir are optional so that a value given empty can be told from one not given.
// chars and max_jar stay 0 when absent, and RequestFor copies every field as it is.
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
  BookEncoding encoding = BookEncoding::kAuto;
  bool jad = false;
  std::uint64_t chars = 0;
  std::uint64_t max_jar = 0;
  bool chapter_cuts = false;
  std::string convert;
  bool reflow = false;
  bool tidy = false;
  std::vector<int> font_sizes;
};

// The book named "-" is read from standard input.
constexpr std::string_view kStandardInput = "-";

// Joins the two languages as "中文 / English", the form in which the tool's own messages reach err.
std::string Said(const Bilingual& said) { return said.zh + " / " + said.en; }

// Only A..Z change, byte by byte, so UTF-8 text such as 默认 passes through untouched.
std::string AsciiLower(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The window's captions ("默认", "200k", "500k", "800K", "1500K") and their plain forms, in any case.
std::optional<SizeOption> ParseSizeOption(std::string_view name) {
  // Matched after AsciiLower, so "800K" and "800k" both give k800k; 默认 has no case and must match
  // as written.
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

// A whole number in decimal digits, at most 18 of them (a larger one is far beyond every limit Make has, and is
// given as the largest number that fits).
std::optional<std::uint64_t> ParseNumber(std::string_view digits) {
  // An empty string is refused, so ParseByteSize refuses a bare "K" and ParseFontSizes refuses an
  // empty piece.
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    // A digit is appended only while value is at most seventeen nines, so value * 10 + 9 stays
    // below 10^18, well inside 64 bits; after that, further digits leave value as it is.
    value = value <= 99'999'999'999'999'999u ? value * 10 + static_cast<std::uint64_t>(c - '0') : value;
  }
  return value;
}

// "65536", "64K", "1M" (K = 1024, M = 1024 K; either case): a number of bytes, not 0.
std::optional<std::uint64_t> ParseByteSize(std::string_view text) {
  std::uint64_t unit = 1;
  // Example: "64K" takes unit 1024, drops the K and parses 64, which gives 65536; "1m" gives
  // 1048576. A suffix other than K or M stays in the text and makes ParseNumber refuse it.
  if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) unit = 1024;
  if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) unit = 1024 * 1024;
  if (unit != 1) text.remove_suffix(1);
  const std::optional<std::uint64_t> count = ParseNumber(text);
  if (!count || *count == 0) return std::nullopt;
  // A count whose product with unit would pass 64 bits becomes UINT64_MAX rather than wrapping.
  return *count > UINT64_MAX / unit ? UINT64_MAX : *count * unit;
}

// "12" or "12,24": pixel sizes, at least one; each a whole number (its range is Make's to judge).
std::optional<std::vector<int>> ParseFontSizes(std::string_view list) {
  std::vector<int> sizes;
  for (std::size_t start = 0;;) {
    // find returns npos when no comma is left, and min turns that into the end of the list, so the
    // last piece is taken whole. Example: "12,24" gives 12 and 24, while ",12" or "12,,24" holds
    // an empty piece and is refused.
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::optional<std::uint64_t> px = ParseNumber(list.substr(start, comma - start));
    if (!px) return std::nullopt;
    // A size too large for int is clamped to its largest value; judging it is left to Make.
    sizes.push_back(static_cast<int>(std::min<std::uint64_t>(*px, std::numeric_limits<int>::max())));
    if (comma == list.size()) return sizes;
    start = comma + 1;
  }
}

// The title a book gets without --title when it names none itself: its file name, less an extension of a book
// (.txt, .epub, .html, .htm, .xhtml) in any case.
std::u16string TitleFromFileName(const std::string& book) {
  const fs::path name = fs::path(book).filename();
  const std::string extension = AsciiLower(name.extension().string());
  // The stem is used when the extension, lowered, is .txt or BookFormatOf finds another format; a
  // name that BookFormatOf counts as text without ending in .txt keeps its whole name. Example:
  // "书.TXT" gives 书.
  if (extension == ".txt" || BookFormatOf(name) != BookFormat::kText) return Utf8ToText(name.stem().string());
  return Utf8ToText(name.string());
}

// What CLI11 could not parse, in both languages.
std::string ParseProblem(const CLI::ParseError& e) {
  const std::string what = e.what();
  // For an ArgumentMismatch whose text starts with an option, only the text before its first colon
  // is kept, as the option's name.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && what.starts_with("--")) {
    return Said({"选项缺少值", "the option needs a value"}) + ": " + what.substr(0, what.find(':'));
  }
  return Said({"命令行有误", "the command line is wrong"}) + " (" + what + ")";
}

// Parses the command line. Returns an error text for a usage error, empty otherwise.
std::string ParseArguments(std::span<const std::string> args, Arguments* parsed) {
  // --size, --encoding, --level, --chars, --max-jar and --font are read as strings and converted
  // below, so each bad value gets its own bilingual message rather than CLI11's.
  CLI::App app{"", std::string(kProgramName)};
  app.set_help_flag();  // our own --help, in two languages
  app.allow_extras();   // unknown options are ours to name
  app.add_flag("-h,--help", parsed->help);
  app.add_flag("--version", parsed->version);
  app.add_option("books", parsed->books);
  app.add_option("--author", parsed->author);
  app.add_option("--title", parsed->title);
  app.add_option("--maker", parsed->maker);
  std::string size_name;
  // The Option pointers kept here let count() say later whether the option appeared at all, since
  // an absent option leaves its string empty.
  CLI::Option* size = app.add_option("--size", size_name);
  app.add_flag("--ascii-names", parsed->ascii_names);
  app.add_option("--output-dir", parsed->output_dir);
  std::string encoding_name;
  CLI::Option* encoding = app.add_option("--encoding", encoding_name);
  app.add_flag("--jad", parsed->jad);
  std::string level_name;
  CLI::Option* level = app.add_option("--level", level_name);
  std::string chars_name;
  CLI::Option* chars = app.add_option("--chars", chars_name);
  std::string max_jar_name;
  CLI::Option* max_jar = app.add_option("--max-jar", max_jar_name);
  app.add_flag("--chapter-cuts", parsed->chapter_cuts);
  app.add_option("--convert", parsed->convert);
  app.add_flag("--reflow", parsed->reflow);
  app.add_flag("--tidy", parsed->tidy);
  std::string font_list;
  CLI::Option* font = app.add_option("--font", font_list);

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return ParseProblem(e);
  }
  // With allow_extras, unknown options end up in remaining() rather than failing the parse; only
  // the first is named.
  if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
    return Said({"未知的选项", "unknown option"}) + ": " + extras.front();
  }
  // Help and version skip the checks on values and books below, so "--help" alone works, although
  // a parse error above still wins.
  if (parsed->help || parsed->version) return {};

  // A --size given empty still counts here, and ParseSizeOption refuses the empty name.
  if (size->count() > 0) {
    std::optional<SizeOption> option = ParseSizeOption(size_name);
    if (!option) {
      return Said({"未知的分卷大小", "unknown volume size"}) + ": " + size_name +
             " (默认|default, 200k, 500k, 800k, 1500k)";
    }
    parsed->size = *option;
  }
  if (encoding->count() > 0) {
    std::optional<BookEncoding> named = BookEncodingFromName(encoding_name);
    if (!named) {
      return Said({"未知的编码", "unknown encoding"}) + ": " + encoding_name +
             " (auto, gbk, gb18030, utf-8, utf-16le, utf-16be, big5)";
    }
    parsed->encoding = *named;
  }
  if (level->count() > 0) {
    std::optional<std::uint64_t> value = ParseNumber(level_name);
    if (!value) return Said({"--level 须为整数", "--level takes a whole number"}) + ": " + level_name;
    // Clamped to int; the range 1 to 12 is not checked here.
    parsed->level = static_cast<int>(std::min<std::uint64_t>(*value, std::numeric_limits<int>::max()));
  }
  if (chars->count() > 0) {
    std::optional<std::uint64_t> value = ParseNumber(chars_name);
    if (!value) return Said({"--chars 须为整数", "--chars takes a whole number"}) + ": " + chars_name;
    // This is checked after the number, so a malformed --chars is reported even when --size is
    // given too.
    if (size->count() > 0) return Said({"--chars 不能与 --size 同用", "--chars and --size exclude each other"});
    parsed->chars = *value;
  }
  if (max_jar->count() > 0) {
    std::optional<std::uint64_t> value = ParseByteSize(max_jar_name);
    if (!value) {
      return Said({"--max-jar 须为字节数，可带 K 或 M（如 64K）", "--max-jar takes bytes, with K or M (as in 64K)"}) +
             ": " + max_jar_name;
    }
    parsed->max_jar = *value;
  }
  if (font->count() > 0) {
    std::optional<std::vector<int>> sizes = ParseFontSizes(font_list);
    if (!sizes) {
      return Said({"--font 须为像素数，以逗号分隔（如 12,24）",
                   "--font takes pixel sizes separated by commas (as in 12,24)"}) +
             ": " + font_list;
    }
    parsed->font_sizes = std::move(*sizes);
  }
  if (parsed->books.empty()) return Said({"缺少TXT文件", "no book given"});
  // A plain-text book names no author of its own; an EPUB or a page may.
  const bool plain_text = std::any_of(parsed->books.begin(), parsed->books.end(), [](const std::string& book) {
    return book == kStandardInput || BookFormatOf(book) == BookFormat::kText;
  });
  if (!parsed->author && plain_text) return Said({"缺少 --author", "--author is required"});
  if (parsed->title && parsed->books.size() > 1) {
    return Said({"--title 只能用于一本书", "--title takes one book only"});
  }
  // With --title limited to one book above, this makes "-" the only book whenever it appears.
  const bool from_standard_input =
      std::find(parsed->books.begin(), parsed->books.end(), kStandardInput) != parsed->books.end();
  if (from_standard_input && !parsed->title) {
    return Said({"从标准输入读取时须用 --title 给出书名", "--title is required to read the book from standard input"});
  }
  if (parsed->output_dir && parsed->output_dir->empty()) return Said({"--output-dir 为空", "--output-dir is empty"});
  return {};
}

// Shows "书名 5/36" on one line, redrawn in place, and clears it when the book is done.
class ProgressLine {
 public:
  // The title is converted to UTF-8 once, because it is written again on every update.
  ProgressLine(std::ostream& err, std::u16string_view title) : err_(err), title_(TextToUtf8(title)) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // \r returns to the start of the line and ESC [K erases to its end, so the line disappears;
  // nothing is written if no update was ever drawn.
  ~ProgressLine() {
    if (shown_) err_ << "\r\033[K" << std::flush;
  }

  void Update(int done, int total) {
    // A book with fewer volumes than kProgressMinVolumes draws nothing, so shown_ stays false.
    // Example: with 3 volumes nothing appears; with 36, a line such as "书名 5/36" is redrawn over
    // itself.
    if (total < kProgressMinVolumes) return;
    err_ << "\r\033[K" << title_ << ' ' << done << '/' << total << std::flush;
    shown_ = true;
  }

 private:
  std::ostream& err_;
  std::string title_;
  bool shown_ = false;
};

// If fs::absolute fails, the path is returned as given; otherwise it is made absolute and
// lexically normalized, so the printed paths hold no "." or ".." parts.
fs::path Absolute(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return ec ? path : absolute.lexically_normal();
}

// Reads all of `fd` into *bytes, stopping at `limit` bytes: a book that large is the core's to refuse.
Status ReadStandardInput(int fd, std::uint64_t limit, std::string* bytes) {
  char buffer[65536];
  // want is cut to what is left below limit, so bytes never grows past limit and input beyond it
  // stays unread.
  while (bytes->size() < limit) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, limit - bytes->size()));
    ssize_t n;
    // A read interrupted by a signal is retried; any other error ends the read with kRead and
    // errno, keeping the bytes read so far in *bytes.
    do n = ::read(fd, buffer, want);
    while (n < 0 && errno == EINTR);
    if (n < 0) return Status::FromErrno(ErrorKind::kRead, {}, errno);
    // A read of 0 is end of file, so input shorter than limit ends here.
    if (n == 0) break;
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  return Status();
}

// "BOOK: 中文 / English: PATH (reason)", the path and the reason only when there are those.
void ReportFailure(std::ostream& err, const std::string& book, const MakeOutcome& outcome) {
  err << book << ": " << Said(outcome.headline);
  // An error without a path or reason adds nothing, leaving just "BOOK: 中文 / English".
  if (!outcome.error.path().empty()) err << ": " << outcome.error.path().string();
  if (!outcome.error.reason().empty()) err << " (" << outcome.error.reason() << ")";
  err << '\n';
}

// The Make request for the options given, without a book.
MakeRequest RequestFor(const Arguments& arguments) {
  MakeRequest request;
  // An empty author when --author is absent; ParseArguments has already required it if any book is
  // plain text or "-".
  request.author = Utf8ToText(arguments.author.value_or(""));
  request.maker = Utf8ToText(arguments.maker);
  request.size = arguments.size;
  request.chinese_file_names = !arguments.ascii_names;
  request.encoding = arguments.encoding;
  request.book_named_explicitly = true;
  request.create_output_root = true;
  request.jad = arguments.jad;
  request.level = arguments.level;
  request.characters_per_volume = arguments.chars;
  request.max_jar_bytes = arguments.max_jar;
  request.chapter_cuts = arguments.chapter_cuts;
  request.convert = arguments.convert;
  request.reflow = arguments.reflow;
  request.tidy = arguments.tidy;
  request.font_sizes = arguments.font_sizes;
  return request;
}

// One Make. Returns true when the book was made.
bool MakeBook(const std::string& book, const Arguments& arguments, const fs::path& output_root,
              const CliContext& context, std::ostream& out, std::ostream& err) {
  // The request is rebuilt for each book from the same Arguments, so nothing one book sets carries
  // over to the next.
  MakeRequest request = RequestFor(arguments);
  // A title given, even an empty one, is the user's; without one the book's own title or its file's name.
  if (arguments.title) {
    request.bookname = Utf8ToText(*arguments.title);
  } else if (book != kStandardInput) {
    request.default_bookname = TitleFromFileName(book);
  }
  request.output_root = output_root;
  request.application_directory = context.application_directory;
  if (book == kStandardInput) {
    std::string bytes;
    // A failed read fails this book alone, and Run goes on with the next one; Make never runs for
    // it.
    if (Status read = ReadStandardInput(context.standard_input, kBookBytesLimit, &bytes); !read.ok()) {
      err << book << ": " << Said({"无法读取标准输入", "cannot read standard input"}) << " (" << read.reason() << ")\n";
      return false;
    }
    request.book_bytes = std::move(bytes);
  } else {
    request.filename = fs::path(book);
  }

  // A copy, so the progress callback set here affects only this call to Make.
  MakeOptions options = context.make;
  std::optional<ProgressLine> progress;
  if (context.is_terminal) {
    progress.emplace(err, request.bookname.empty() ? request.default_bookname : request.bookname);
    // The callback holds progress by reference; it stays valid because progress.reset() runs only
    // after Make has returned.
    options.progress = [&progress](int done, int total) { progress->Update(done, total); };
  } else {
    // Cleared so that a callback already in context.make is not used when err is not a terminal.
    options.progress = nullptr;
  }
  MakeOutcome outcome = Make(request, options);
  // Erases the progress line before any report or error line goes to err, so those lines do not
  // land on top of it.
  progress.reset();

  if (!outcome.ok()) {
    ReportFailure(err, book, outcome);
    return false;
  }
  // Report lines go to err and paths to out, so out holds only the work directory, then each jar
  // followed by its jad when there is one.
  for (const Bilingual& line : MadeReport(request, outcome)) err << book << ": " << Said(line) << '\n';
  out << outcome.work_directory.string() << '\n';
  for (std::size_t i = 0; i < outcome.jars.size(); ++i) {
    out << outcome.jars[i].string() << '\n';
    // jads can be shorter than jars, for instance empty without --jad, and the index check keeps
    // the access in range.
    if (i < outcome.jads.size()) out << outcome.jads[i].string() << '\n';
  }
  return true;
}

int Run(std::span<const std::string> args, const CliContext& context, std::ostream& out, std::ostream& err) {
  Arguments arguments;
  std::string problem = ParseArguments(args, &arguments);
  // Options that Make would refuse for every book are a usage error too, in Make's words.
  if (problem.empty() && !arguments.help && !arguments.version) {
    // RequestFor builds the request without a book, so only problems common to every book are
    // caught here, all before any file is read.
    if (std::optional<MakeOutcome> refused = OptionsProblem(RequestFor(arguments))) {
      problem = Said(refused->headline) + ": " + refused->subject;
    }
  }
  if (!problem.empty()) {
    // A usage error writes the problem and a short usage line to err, and nothing to out.
    err << kProgramName << ": " << problem << '\n'
        << kProgramName
        << ": 用法 / usage: shuxia-cli BOOK.txt... --author AUTHOR [options]; BOOK.epub|BOOK.html... [options]"
           "   (--help)\n";
    return kExitUsage;
  }
  if (arguments.help) {
    // Help goes to out with exit kExitMade, as does version below.
    out << kProductTitle << ' ' << kProductVersion << '\n' << kHelp;
    return kExitMade;
  }
  if (arguments.version) {
    out << kProductTitle << ' ' << kProductVersion << '\n';
    return kExitMade;
  }

  // Resolved once, before any book, so a relative --output-dir is taken against the working
  // directory of the start.
  const fs::path output_root =
      Absolute(arguments.output_dir ? fs::path(*arguments.output_dir) : context.default_output_root);
  bool all_made = true;
  // A failed book does not stop the others, and one failure is enough for kExitFailed.
  for (const std::string& book : arguments.books) {
    if (!MakeBook(book, arguments, output_root, context, out, err)) all_made = false;
  }
  return all_made ? kExitMade : kExitFailed;
}

}  // namespace

int RunCli(std::span<const std::string> args, const CliContext& context, std::ostream& out, std::ostream& err) {
  // Run's own failures come back as exit codes; this try catches only what escapes it.
  try {
    int code = Run(args, context, out, err);
    // A script reads the list of jars from standard output: losing it (a full disk, a closed pipe) is a failure.
    if (!out.flush()) {
      err << kProgramName << ": 无法写入标准输出 / cannot write standard output\n";
      // A usage or failure status is kept as it is; only success turns into kExitFailed.
      return code == kExitMade ? kExitFailed : code;
    }
    return code;
  } catch (const std::exception& e) {
    err << kProgramName << ": " << Said({"意外的错误", "unexpected failure"}) << " (" << e.what() << ")\n";
  } catch (...) {
    err << kProgramName << ": " << Said({"意外的错误", "unexpected failure"}) << '\n';
  }
  return kExitFailed;
}

}  // namespace shuxia
