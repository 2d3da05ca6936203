// The window program: reads its command line, builds the application and shows Form1 with the book it was
// given. y.dat is looked for beside the executable, then in the installed data folder; where the work
// directories go is the window's choice at each Make (output_root.h).
#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <cstdio>
#include <exception>
#include <optional>

#include "ui/command_line.h"
#include "ui/dialogs.h"
#include "ui/form1.h"
#include "ui/output_root.h"
#include "ui/qt_translations.h"

namespace {

QStringList ArgumentsOf(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// --help and --version answered, or a usage error reported; nothing when the window should show.
std::optional<int> Answer(const shuxia::WindowCommandLine& line) {
  using Action = shuxia::WindowCommandLine::Action;
  switch (line.action) {
    case Action::kShowWindow: return std::nullopt;
    case Action::kHelp: Print(stdout, shuxia::WindowHelpText()); break;
    case Action::kVersion: Print(stdout, shuxia::WindowVersionText()); break;
    case Action::kUsageError:
      Print(stderr, QStringLiteral("shuxia: %1\nshuxia --help 显示用法 / shows the usage\n").arg(line.error));
      return 2;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    // --help and --version need no display: the man page is made from them at build time.
    if (const shuxia::WindowCommandLine early = shuxia::ParseWindowCommandLine(ArgumentsOf(argc, argv));
        early.action == shuxia::WindowCommandLine::Action::kHelp ||
        early.action == shuxia::WindowCommandLine::Action::kVersion) {
      return *Answer(early);
    }

    QApplication app(argc, argv);  // takes Qt's own options out of the arguments
    QApplication::setApplicationName(QStringLiteral("shuxia"));
    QGuiApplication::setDesktopFileName(QStringLiteral("shuxia"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shuxia/shuxia.png")));
    const shuxia::WindowCommandLine line = shuxia::ParseWindowCommandLine(QApplication::arguments());
    if (const std::optional<int> status = Answer(line)) return *status;
    shuxia::InstallQtTranslations(app, QLocale());

    shuxia::QtDialogs dialogs;
    shuxia::Form1 form(dialogs, shuxia::ProgramPlaces());
    if (!line.book.isEmpty()) form.OpenBook(line.book);
    form.show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shuxia: %s\n", e.what());
    return 1;
  }
}
