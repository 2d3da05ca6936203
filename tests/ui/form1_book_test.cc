// A book given to the window: on its command line (as the desktop starts it for a file) or dropped onto it.
// Either way it fills 内容 (Text4) as 浏览 does, and nothing else changes.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "fake_dialogs.h"
#include "ui/form1.h"

namespace shuxia {

class Form1BookTest : public QObject {
  Q_OBJECT

 private:
  QLineEdit* Box(const char* name) { return form_->findChild<QLineEdit*>(QString::fromLatin1(name)); }

  // Drags `mime` to the middle of `target` and, when the drag is taken, drops it there. Returns whether the
  // window took the drag.
  bool DragAndDrop(QWidget* target, QMimeData* mime) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }

  FakeDialogs dialogs_;
  Form1* form_ = nullptr;

 private slots:
  void init() {
    form_ = new Form1(dialogs_, Places{QDir(QDir::tempPath()).filesystemAbsolutePath(), true, {}, {}});
    form_->show();
  }
  void cleanup() { delete form_; }

  void aBookGivenFillsText4_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("text4");
    QTest::newRow("a full path") << "/books/三国.txt"
                                 << "/books/三国.txt";
    QTest::newRow("blanks around it go") << "  /books/a b.txt "
                                         << "/books/a b.txt";
    QTest::newRow("relative to the current directory") << "三国.txt" << QDir::current().filePath("三国.txt");
    QTest::newRow("a file that does not exist is checked by Make, not here") << "/nowhere.txt"
                                                                             << "/nowhere.txt";
  }
  void aBookGivenFillsText4() {
    QFETCH(QString, given);
    QFETCH(QString, text4);
    Box("Text1")->setText(QStringLiteral("书名"));
    form_->OpenBook(given);
    QCOMPARE(Box("Text4")->text(), text4);
    QCOMPARE(Box("Text1")->text(), QStringLiteral("书名"));
    QVERIFY(dialogs_.messages.empty());
    QVERIFY(dialogs_.file_questions.empty());
  }

  void aDroppedFileFillsText4_data() {
    QTest::addColumn<QString>("onto");  // the control it is dropped on
    QTest::newRow("the window") << "Form1";
    QTest::newRow("a label") << "Label4";
    QTest::newRow("the title box, which keeps its text") << "Text1";
    QTest::newRow("内容 itself, replaced not added to") << "Text4";
  }
  void aDroppedFileFillsText4() {
    QFETCH(QString, onto);
    Box("Text1")->setText(QStringLiteral("书名"));
    Box("Text4")->setText(QStringLiteral("/books/old.txt"));
    QWidget* target = onto == QLatin1String("Form1") ? form_ : form_->findChild<QWidget*>(onto);
    QVERIFY(target);
    QMimeData mime;
    mime.setUrls({QUrl(QStringLiteral("https://example.org/a.txt")),
                  QUrl::fromLocalFile(QStringLiteral("/书/三国 演义.txt")),
                  QUrl::fromLocalFile(QStringLiteral("/书/second.txt"))});
    mime.setText(QStringLiteral("file:///书/三国 演义.txt"));  // what file managers also offer
    QVERIFY(DragAndDrop(target, &mime));
    QCOMPARE(Box("Text4")->text(), QStringLiteral("/书/三国 演义.txt"));  // the first local file
    QCOMPARE(Box("Text1")->text(), QStringLiteral("书名"));
  }

  void whatIsNotALocalFileIsNotTaken() {
    Box("Text4")->setText(QStringLiteral("/books/old.txt"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
    QVERIFY(!DragAndDrop(form_, &web));
    QMimeData text;
    text.setText(QStringLiteral("三国演义"));
    QVERIFY(!DragAndDrop(form_, &text));
    QCOMPARE(Box("Text4")->text(), QStringLiteral("/books/old.txt"));
    // Plain text dropped on a text box is still the box's own business.
    QVERIFY(DragAndDrop(Box("Text1"), &text));
    QCOMPARE(Box("Text1")->text(), QStringLiteral("三国演义"));
    QCOMPARE(Box("Text4")->text(), QStringLiteral("/books/old.txt"));
  }
};

}  // namespace shuxia

QTEST_MAIN(shuxia::Form1BookTest)
#include "form1_book_test.moc"
