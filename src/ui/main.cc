// The window program: builds the application and shows Form1. The application directory, which holds y.dat,
// is where this executable lies; the work directories are made there too.
#include <QApplication>
#include <QDir>
#include <QIcon>

#include "ui/dialogs.h"
#include "ui/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("shuxia"));
  QGuiApplication::setDesktopFileName(QStringLiteral("shuxia"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/shuxia/shuxia.png")));

  shuxia::QtDialogs dialogs;
  shuxia::Form1 form(dialogs, QDir(QCoreApplication::applicationDirPath()).filesystemAbsolutePath());
  form.show();
  return QApplication::exec();
}
