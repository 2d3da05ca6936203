// The window program's command line: `shuxia [BOOK.txt]`, as the desktop starts it for a file, plus --help and
// --version. Qt's own options (-platform, -style, …) are taken out by QApplication before the book is looked for.
#pragma once

#include <QString>
#include <QStringList>

namespace shuxia {

struct WindowCommandLine {
  enum class Action { kShowWindow, kHelp, kVersion, kUsageError };
  Action action = Action::kShowWindow;
  QString book;   // kShowWindow: the book to fill 内容 with; empty for none
  QString error;  // kUsageError: what is wrong, one line
};

// Reads `arguments` (the program's name first). --help and --version win over everything else, so they work
// before Qt has taken its own options out; an unknown option or a second book is a usage error.
WindowCommandLine ParseWindowCommandLine(const QStringList& arguments);

// What --help and --version print, each ending in a newline.
QString WindowHelpText();
QString WindowVersionText();

}  // namespace shuxia
