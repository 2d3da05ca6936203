/*
 * Parses the window program's arguments into one action and writes the help and version texts. The
 * parser knows only -h/--help, --version and one positional book, so any Qt option makes parse
 * fail. That failure is checked only after help and version, so those two still work when Qt
 * options are present. The help text is the version line followed by a fixed bilingual body.
 */
#include "ui/command_line.h"

#include <QCommandLineParser>

#include "make/about.h"

namespace shuxia {
namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr char kHelpBody[] =
    R"(把GBK编码的TXT电子书，或EPUB、HTML电子书，
制作成J2ME手机的JAR电子书：窗口程序。
Turns GBK-encoded .txt books, and EPUB and HTML books, into .jar e-books for J2ME phones: the window.

用法 Usage:
  shuxia [BOOK.txt|BOOK.epub|BOOK.html]

给出的书填入“内容”，和用“浏览”选择一样；把书拖到窗口上也一样。
A book given here fills 内容 as 浏览 would; so does a book dropped onto the window.
EPUB的章节取自书中的目录，HTML的取自其标题；书名、作者空着时取自书中。
An EPUB's chapters come from its table of contents, a page's from its headings; an empty 书名 or 作者 takes
the book's own.

选项 Options:
  -h, --help        显示本帮助 / show this help
  --version         显示版本 / show the version
Qt的标准选项（如 -platform、-style）也可以使用。
Qt's standard options (such as -platform and -style) are accepted too.

JAR电子书放在以书名命名的新目录里：
便携版（y.dat在程序旁边）把它建在程序所在的目录；
安装版，或者程序所在的目录不能写入时，建在文档目录下的“书匣”里。
The volumes go into a new folder named after the title. A portable copy (y.dat beside the program) makes it
in the program's folder; an installed copy, or one whose folder cannot be written, makes it in 书匣 in the
documents folder.
)";

}  // namespace

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // "-platform" is one (unknown) option, not the letters p, l, a, …
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Declared as plain options, so the isSet checks below are the only thing that acts on them.
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringLiteral("version"));
  parser.addOption(help);
  parser.addOption(version);
  parser.addPositionalArgument(QStringLiteral("book"), QString(), QStringLiteral("[book]"));
  // Unlike process, parse prints nothing and never exits. A false result, meaning an unknown
  // option, is kept until help and version have been checked.
  const bool parsed = parser.parse(arguments);

  WindowCommandLine line;
  if (parser.isSet(help)) {
    line.action = WindowCommandLine::Action::kHelp;
  } else if (parser.isSet(version)) {
    line.action = WindowCommandLine::Action::kVersion;
  } else if (!parsed) {
    line.action = WindowCommandLine::Action::kUsageError;
    line.error = parser.errorText();
  } else if (parser.positionalArguments().size() > 1) {
    line.action = WindowCommandLine::Action::kUsageError;
    line.error = QStringLiteral("一次只能打开一本书 / one book at a time");
  } else if (!parser.positionalArguments().isEmpty()) {
    // The path is kept as given. With no positional argument, book stays empty and the window is
    // shown.
    line.book = parser.positionalArguments().first();
  }
  return line;
}

// Help opens with the version line, so both texts begin the same way.
QString WindowHelpText() { return WindowVersionText() + QString::fromUtf8(kHelpBody); }

QString WindowVersionText() {
  // The title, a space, the version, and the closing newline that the header promises.
  return FromUtf8(kProductTitle) + QLatin1Char(' ') + FromUtf8(kProductVersion) + QLatin1Char('\n');
}

}  // namespace shuxia
