// The window program around Form1: its command line, and Qt's own texts in the user's language.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "make/about.h"
#include "ui/command_line.h"
#include "ui/qt_translations.h"

// Checks the window program's command-line parsing, its help and version texts, and the loading of
// Qt's own translations for a locale. commandLine_data lays out one row per case: the arguments,
// the expected action, the book path and the start of any error. commandLine runs each row through
// ParseWindowCommandLine. The translation tests share the one application instance, so a
// translation installed by one test is still in place for the tests after it. The metatype
// declaration lets WindowCommandLine::Action be stored in a QTest column.
Q_DECLARE_METATYPE(shuxia::WindowCommandLine::Action)

namespace shuxia {

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void commandLine_data() {
    using Action = WindowCommandLine::Action;
    QTest::addColumn<QStringList>("arguments");  // after the program's name
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("error");  // the start of it
    QTest::newRow("nothing") << QStringList{} << Action::kShowWindow << ""
                             << "";
    QTest::newRow("a book, as the desktop passes it")
        << QStringList{"/home/读者/三国演义.txt"} << Action::kShowWindow << "/home/读者/三国演义.txt"
        << "";
    QTest::newRow("a book that starts with a dash, after --")
        << QStringList{"--", "-book.txt"} << Action::kShowWindow << "-book.txt"
        << "";
    QTest::newRow("--help") << QStringList{"--help"} << Action::kHelp << ""
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << Action::kHelp << ""
                        << "";
    QTest::newRow("--version") << QStringList{"--version"} << Action::kVersion << ""
                               << "";
    QTest::newRow("--help before Qt takes its options out")
        << QStringList{"-platform", "offscreen", "--help"} << Action::kHelp << ""
        << "";
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << Action::kUsageError << ""
                                       << "Unknown option 'bogus'";
    QTest::newRow("two books") << QStringList{"a.txt", "b.txt"} << Action::kUsageError << ""
                               << "一次只能打开一本书 / one book at a time";
  }
  void commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(WindowCommandLine::Action, action);
    QFETCH(QString, book);
    QFETCH(QString, error);
    // The rows hold only the arguments after the program's name, so "shuxia" is put in front here
    // to give the parser a full argument list.
    const WindowCommandLine line = ParseWindowCommandLine(QStringList{"shuxia"} + arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.book, book);
    // An empty expected error means the parse must give no error at all; otherwise only its start
    // is compared, and on failure the whole error text is printed.
    if (error.isEmpty()) {
      QCOMPARE(line.error, QString());
    } else {
      QVERIFY2(line.error.startsWith(error), qPrintable(line.error));
    }
  }

  void helpAndVersionNameTheProgram() {
    // The title is read as UTF-8 and the version as Latin-1, each from its data and size; the
    // expected text is the title, a space, then the version.
    const QString version = QString::fromUtf8(kProductTitle.data(), static_cast<qsizetype>(kProductTitle.size())) +
                            QLatin1Char(' ') + QLatin1String(kProductVersion.data(), kProductVersion.size());
    QCOMPARE(WindowVersionText(), version + QLatin1Char('\n'));
    // help2man makes the man page from these: the version first, then the usage and each option.
    const QString help = WindowHelpText();
    QVERIFY(help.startsWith(version + QLatin1Char('\n')));
    // Each part is checked on its own, so a failure names the exact text that is missing.
    for (const char* part : {"shuxia [BOOK.txt|BOOK.epub|BOOK.html]", "-h, --help", "--version", "书匣"}) {
      QVERIFY2(help.contains(QString::fromUtf8(part)), part);
    }
  }

  void qtSpeaksTheUsersLanguage() {
    // Installed last, so it is asked first; the application keeps it to the end of this test program.
    QVERIFY(InstallQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Chinese, QLocale::China)));
    QMessageBox box(QMessageBox::Information, QStringLiteral("jar"), QStringLiteral("生成成功"), QMessageBox::Ok);
    // The box's Ok button text comes from Qt's translation, not from the program's own texts.
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
             QStringLiteral("取消"));
    // A QFileDialog string is looked up directly, to check a part of Qt's catalog that no widget
    // here uses.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
  }

  void aLanguageQtDoesNotSpeakChangesNothing() {
    // Only the false return is checked: for this locale InstallQtTranslations must report that
    // nothing was installed.
    QVERIFY(!InstallQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Welsh, QLocale::UnitedKingdom)));
  }
};

}  // namespace shuxia

QTEST_MAIN(shuxia::ProgramTest)
#include "program_test.moc"
