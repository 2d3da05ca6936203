// The window as the user meets it: its controls and their first state, the focus order, the pointer over the
// link, and the commands that only touch the window (Browse, Clear, Exit, the link).
#include "ui/form1.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "fake_dialogs.h"
#include "make/about.h"

namespace shuxia {
namespace {

// Marks a control in the "checked" column that must not be checkable at all; otherwise 1 means it
// must start checked and 0 unchecked.
constexpr int kNotCheckable = -1;

// Built from both the data and the size of WebAddress(), so the QString takes exactly that many
// UTF-8 bytes and needs no terminator.
QString Address() { return QString::fromUtf8(WebAddress().data(), static_cast<qsizetype>(WebAddress().size())); }

}  // namespace

// Each test slot gets a new, shown and active window from init(), and cleanup() destroys it, so no
// state carries from one test, or one data row, to the next.
class Form1Test : public QObject {
  Q_OBJECT

 private:
  // Looks a child up by object name and type; a missing or mistyped control ends the run with
  // qFatal instead of returning null, so callers dereference the result directly.
  template <typename T = QWidget>
  T* Control(const char* name) {
    T* control = form_->findChild<T*>(QString::fromLatin1(name));
    if (!control) qFatal("no control %s", name);
    return control;
  }

  // Both are owned by the test: created in init() and deleted in cleanup(), the window before the
  // fake dialogs it was handed.
  FakeDialogs* dialogs_ = nullptr;
  Form1* form_ = nullptr;

 private slots:
  void init() {
    dialogs_ = new FakeDialogs;
    form_ = new Form1(*dialogs_, Places{QDir(QDir::tempPath()).filesystemAbsolutePath(), true, {}, {}});
    form_->show();
    // The focus and Tab tests need the window active, or focusWidget() and the key clicks would
    // find no window to act on.
    QVERIFY(QTest::qWaitForWindowActive(form_));
  }
  void cleanup() {
    delete form_;
    delete dialogs_;
  }

  // Pixels are twips times dpi over 1440, rounded to nearest: 7185 × 96 / 1440 is exactly 479,
  // 2540 gives 169.33 and so 169, and 7185 at 144 dpi gives 718.5, which comes out as 719.
  void twipsScaleWithTheScreen_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::newRow("client width, 96 dpi") << 7185 << 96.0 << 479;
    QTest::newRow("client height, 96 dpi") << 5085 << 96.0 << 339;
    QTest::newRow("a third of a pixel rounds down") << 2540 << 96.0 << 169;
    QTest::newRow("two thirds round up") << 4700 << 96.0 << 313;
    QTest::newRow("client width, 144 dpi") << 7185 << 144.0 << 719;
    QTest::newRow("one inch, 120 dpi") << 1440 << 120.0 << 120;
  }
  void twipsScaleWithTheScreen() {
    QFETCH(int, twips);
    QFETCH(double, dpi);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixels(twips, dpi), pixels);
  }

  void theWindowItself() {
    // If the test screen is not at 96 dpi, this fails first, so the fixed sizes below are never
    // compared at the wrong scale.
    QCOMPARE(form_->screen()->logicalDotsPerInch(), 96.0);  // the pixel sizes below are for 96 dpi
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("书匣 Shuxia ") + QString::fromLatin1(kProductVersion.data()));
    // Equal size, minimum and maximum make the window fixed: 479 × 339 is the client area of 7185
    // × 5085 twips at 96 dpi.
    QCOMPARE(form_->size(), QSize(479, 339));
    QCOMPARE(form_->minimumSize(), QSize(479, 339));
    QCOMPARE(form_->maximumSize(), QSize(479, 339));
    QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form_->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(form_->palette().color(QPalette::Window), QColor(215, 215, 215));
    QVERIFY(form_->autoFillBackground());
    // Centred on the screen's available area, allowing two pixels for rounding when the odd sizes
    // are halved.
    const QPoint off_centre = form_->geometry().center() - form_->screen()->availableGeometry().center();
    QVERIFY2(off_centre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(off_centre.x()).arg(off_centre.y())));
  }

  // One row per control: the caption or initial text, the check state or kNotCheckable, and the
  // designed geometry.
  void controlsStartAsDrawn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QRect>("geometry");  // pixels at 96 dpi; see below for captions wider than their control
    auto row = [](const char* name, const char* text, int checked, QRect geometry) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(text) << checked << geometry;
    };
    row("Label1", "书名", kNotCheckable, QRect(87, 37, 40, 16));
    row("Text1", "", kNotCheckable, QRect(144, 32, 169, 23));
    row("Check1", "手机支持中文文件名", 1, QRect(336, 32, 147, 23));
    row("Label2", "作者", kNotCheckable, QRect(87, 84, 40, 16));
    row("Text2", "", kNotCheckable, QRect(144, 79, 169, 22));
    row("Command5", "选项…", kNotCheckable, QRect(323, 79, 66, 22));
    row("Label9", "", kNotCheckable, QRect(323, 105, 156, 48));  // the options' summary: none set
    row("Label3", "制作", kNotCheckable, QRect(87, 131, 40, 16));
    row("Text3", "", kNotCheckable, QRect(144, 125, 169, 23));
    row("Label4", "内容", kNotCheckable, QRect(87, 177, 40, 16));
    row("Text4", "", kNotCheckable, QRect(144, 172, 169, 23));
    row("Command1", "浏览", kNotCheckable, QRect(323, 172, 66, 23));
    row("Label5", "大小", kNotCheckable, QRect(87, 220, 40, 16));
    row("Option1", "默认", 1, QRect(133, 219, 57, 16));
    row("Option2", "200k", 0, QRect(183, 219, 47, 16));
    row("Option3", "500k", 0, QRect(237, 219, 46, 16));
    row("Option4", "800K", 0, QRect(293, 219, 47, 16));
    row("Option5", "1500K", 0, QRect(347, 219, 50, 16));
    row("Command2", "制作", kNotCheckable, QRect(113, 264, 67, 27));
    row("Command3", "清除", kNotCheckable, QRect(213, 264, 67, 27));
    row("Command4", "退出", kNotCheckable, QRect(313, 264, 67, 27));
    row("Label8", "*提示：生成的JAR电子书在程序的安装目录", kNotCheckable, QRect(67, 320, 252, 16));
    row("Label6", "欢迎访问：", kNotCheckable, QRect(328, 320, 60, 16));
    row("Label7", "", kNotCheckable, QRect(392, 318, 81, 17));  // text: the address, checked below
  }
  void controlsStartAsDrawn() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, checked);
    QFETCH(QRect, geometry);
    QWidget* control = Control(name.toLatin1().constData());
    QVERIFY(control->isVisible());

    if (auto* label = qobject_cast<QLabel*>(control)) {
      // Label7's row carries an empty text because the address is not fixed here; the expected
      // text is derived from Address() instead.
      if (name == QLatin1String("Label7")) {
        // The address without its scheme; when the desktop font makes it too long for the window it ends in "…"
        // at the window's edge.
        const QString shown = Address().mid(Address().indexOf(QLatin1String("://")) + 3);
        // When shortened, the label must end in "…", be a prefix of the address, reach exactly the
        // window's right edge and keep the full address in its tooltip; its width is then taken as
        // it stands.
        if (label->text() != shown) {
          QVERIFY2(label->text().endsWith(QStringLiteral("…")), qPrintable(label->text()));
          QVERIFY(shown.startsWith(label->text().chopped(1)));
          QCOMPARE(label->x() + label->width(), form_->width());
          QVERIFY(label->toolTip().contains(Address()));
          geometry.setWidth(label->width());
        }
        text = label->text();
      }
      QCOMPARE(label->text(), text);
      QVERIFY2(label->autoFillBackground(), "labels are opaque");
      QCOMPARE(label->palette().color(QPalette::Window), QColor(215, 215, 215));
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
      QCOMPARE(box->text(), text);
      // 32767 is QLineEdit's default maxLength, so a different value would mean the window set a
      // limit.
      QCOMPARE(box->maxLength(), 32767);  // Qt's own limit, i.e. none set
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      QCOMPARE(button->text(), text);
      QVERIFY2(!text.contains(QLatin1Char('&')), "no access keys");
      if (checked == kNotCheckable) {
        QVERIFY(!button->isCheckable());
      } else {
        QCOMPARE(button->isChecked(), checked == 1);
      }
      if (auto* push = qobject_cast<QPushButton*>(button)) {
        // With neither default nor autoDefault, pressing Enter in a text box presses no button.
        QVERIFY2(!push->isDefault() && !push->autoDefault(), "Enter presses no button");
      }
    } else {
      QFAIL("unexpected kind of control");
    }

    // A caption that the desktop font makes wider than its control widens the control to the right; everything
    // else is exactly where the layout puts it.
    const QRect actual = control->geometry();
    // Position and height must always match the design; only the width is allowed to differ.
    QCOMPARE(actual.topLeft(), geometry.topLeft());
    QCOMPARE(actual.height(), geometry.height());
    // Labels, check boxes and radio buttons may grow to their size hint when the caption needs
    // more; for example, a hint of 52 on Option1 gives a width of 57, while a hint of 60 gives 60.
    if (qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
      QCOMPARE(actual.width(), std::max(geometry.width(), control->sizeHint().width()));
    } else {
      QCOMPARE(actual.width(), geometry.width());
    }
  }

  // A push button's caption needs its text advance plus 8 pixels; other controls need their size
  // hint. Each must fit both its own width and the window's width from its x.
  void everyCaptionIsShownWhole() {
    for (QWidget* control : form_->findChildren<QWidget*>()) {
      const QString name = control->objectName();
      const int needed = qobject_cast<QPushButton*>(control)
                             ? control->fontMetrics().horizontalAdvance(static_cast<QPushButton*>(control)->text()) + 8
                             : control->sizeHint().width();
      // Text boxes hold user text rather than a caption, and Line1 is the rule under the link, so
      // neither is measured.
      if (qobject_cast<QLineEdit*>(control) || name == QLatin1String("Line1")) continue;
      QVERIFY2(needed <= control->width(), qPrintable(name));
      QVERIFY2(control->x() + needed <= form_->width(), qPrintable(name));
    }
  }

  // The link is blue text with a tooltip, underlined by Line1, a separate one-pixel blue widget
  // rather than a font underline.
  void theLinkLooksLikeOne() {
    auto* label7 = Control<QLabel>("Label7");
    QCOMPARE(label7->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!label7->toolTip().isEmpty());
    QWidget* line1 = Control("Line1");
    QCOMPARE(line1->palette().color(QPalette::Window), QColor(0, 0, 255));
    QVERIFY(line1->autoFillBackground());
    QCOMPARE(line1->height(), 1);
    QCOMPARE(line1->y(), 331);
    QCOMPARE(line1->x(), 391);
    // Under the whole address, and no further than its label reaches.
    QCOMPARE(line1->width(), 79 + (label7->width() - 81));
    // Without NoFocus the rule would become a Tab stop and break the order checked below.
    QCOMPARE(line1->focusPolicy(), Qt::NoFocus);
  }

  void focusStartsInText1() { QCOMPARE(QApplication::focusWidget(), Control("Text1")); }

  // Only the checked radio button is a Tab stop, and where it falls depends on which one it is:
  // Option1 comes straight after Check1, while the others come between Command3 and Command4.
  void tabVisitsTheControlsInOrder_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("order");
    const QStringList start = {"Text1", "Text2", "Text3", "Text4", "Command1", "Check1"};
    QTest::newRow("Option1") << "Option1"
                             << start + QStringList{"Option1", "Command2", "Command3", "Command4", "Command5"};
    QTest::newRow("Option2") << "Option2"
                             << start + QStringList{"Command2", "Command3", "Option2", "Command4", "Command5"};
    QTest::newRow("Option3") << "Option3"
                             << start + QStringList{"Command2", "Command3", "Option3", "Command4", "Command5"};
    QTest::newRow("Option5") << "Option5"
                             << start + QStringList{"Command2", "Command3", "Option5", "Command4", "Command5"};
    // Returning to Option1 after another choice must restore Option1's own place in the order.
    QTest::newRow("back to Option1") << "Option1"
                                     << start + QStringList{"Option1", "Command2", "Command3", "Command4", "Command5"};
  }
  void tabVisitsTheControlsInOrder() {
    QFETCH(QString, selected);
    QFETCH(QStringList, order);
    // Option1 starts checked in every fresh window, so Option5 is clicked first to make the click
    // on Option1 a real change of selection.
    if (selected == QLatin1String("Option1")) QTest::mouseClick(Control("Option5"), Qt::LeftButton, {}, {6, 8});
    auto* option = Control<QRadioButton>(selected.toLatin1().constData());
    QTest::mouseClick(option, Qt::LeftButton, {}, {6, 8});  // on its round button
    QVERIFY(option->isChecked());

    Control("Text1")->setFocus(Qt::OtherFocusReason);
    QStringList forward = {QApplication::focusWidget()->objectName()};
    // Pressing Tab as many times as there are entries should visit each of them once and wrap
    // round to Text1.
    for (qsizetype i = 0; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, order + QStringList{"Text1"});  // and round again

    QStringList backward = {QApplication::focusWidget()->objectName()};
    for (qsizetype i = 0; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      backward << QApplication::focusWidget()->objectName();
    }
    // Going backwards from Text1 visits Command5 down to Text2 and then Text1; dropping the last
    // entry of the reversed list avoids listing Text1 twice.
    QStringList reversed(order.rbegin(), order.rend());
    QCOMPARE(backward, QStringList{"Text1"} + reversed.mid(0, reversed.size() - 1) + QStringList{"Text1"});
  }

  void thePointingHandIsOverTheLinkOnly() {
    QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
    for (QWidget* control : form_->findChildren<QWidget*>()) {
      const bool link = control->objectName() == QLatin1String("Label7");
      // Text boxes keep their I-beam; nothing else changes the arrow.
      const Qt::CursorShape expected = link                                ? Qt::PointingHandCursor
                                       : qobject_cast<QLineEdit*>(control) ? Qt::IBeamCursor
                                                                           : Qt::ArrowCursor;
      QCOMPARE(control->cursor().shape(), expected);
    }
    // The rule lies over the address: the mouse must find the link through it.
    QWidget* line1 = Control("Line1");
    // childAt() at the rule's centre must give Label7, so clicks over the rule reach the link;
    // Label6 shows that childAt finds ordinary labels as themselves.
    QCOMPARE(form_->childAt(line1->geometry().center()), Control("Label7"));
    QCOMPARE(form_->childAt(Control("Label6")->geometry().center()), Control("Label6"));
  }

  // The answer is what the fake file dialog returns: an empty optional stands for Cancel,
  // surrounding blanks are trimmed, and the file does not have to exist.
  void browseFillsText4_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("after");
    QTest::newRow("a chosen file") << "" << std::optional<QString>("/books/三国.txt") << "/books/三国.txt";
    QTest::newRow("blanks around the name go")
        << "" << std::optional<QString>("  /books/a b.txt  ") << "/books/a b.txt";
    QTest::newRow("a file that does not exist yet")
        << "/books/old.txt" << std::optional<QString>("/nowhere/new.txt") << "/nowhere/new.txt";
    QTest::newRow("cancel empties the box") << "/books/old.txt" << std::optional<QString>() << "";
  }
  void browseFillsText4() {
    QFETCH(QString, before);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, after);
    auto* text4 = Control<QLineEdit>("Text4");
    text4->setText(before);
    // The fake's answer must be set before the click, because Browse asks the dialog straight
    // away.
    dialogs_->file_answer = answer;
    QTest::mouseClick(Control("Command1"), Qt::LeftButton);
    QCOMPARE(dialogs_->file_questions.size(), 1u);
    QCOMPARE(dialogs_->file_questions[0].parent, form_);
    // The title, with its three spaces, and the filter are compared character for character.
    QCOMPARE(dialogs_->file_questions[0].title, QStringLiteral("Open   File"));
    QCOMPARE(dialogs_->file_questions[0].filter,
             QStringLiteral("电子书(*.txt *.epub *.html *.htm *.xhtml);;文本文件(*.txt);;"
                            "EPUB(*.epub);;网页(*.html *.htm *.xhtml)"));
    QCOMPARE(text4->text(), after);
    QVERIFY(dialogs_->messages.empty());
  }

  // textChanged records which boxes Clear empties and in what order; the radio and check box are
  // first moved off their defaults, so the test can show that Clear leaves them alone.
  void clearEmptiesTheBoxesOnly() {
    QStringList emptied;
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
      auto* box = Control<QLineEdit>(name);
      box->setText(QStringLiteral("值"));
      connect(box, &QLineEdit::textChanged, this, [&emptied, box] { emptied << box->objectName(); });
    }
    QTest::mouseClick(Control("Option5"), Qt::LeftButton, {}, {6, 8});
    QTest::mouseClick(Control("Check1"), Qt::LeftButton, {}, {8, 11});
    QVERIFY(Control<QRadioButton>("Option5")->isChecked());
    QVERIFY(!Control<QCheckBox>("Check1")->isChecked());

    QTest::mouseClick(Control("Command3"), Qt::LeftButton);
    QCOMPARE(emptied, (QStringList{"Text1", "Text2", "Text3", "Text4"}));
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) QVERIFY(Control<QLineEdit>(name)->text().isEmpty());
    QVERIFY(Control<QRadioButton>("Option5")->isChecked());
    QVERIFY(!Control<QCheckBox>("Check1")->isChecked());
  }

  void exitAndTheCloseBoxEndAtOnce_data() {
    QTest::addColumn<bool>("by_exit");
    QTest::newRow("Exit") << true;
    QTest::newRow("close box") << false;
  }
  // Text1 is given unsaved text so that any confirmation would show up as a message; both ways of
  // ending must hide the window at once with none.
  void exitAndTheCloseBoxEndAtOnce() {
    QFETCH(bool, by_exit);
    Control<QLineEdit>("Text1")->setText(QStringLiteral("未保存"));
    if (by_exit) {
      QTest::mouseClick(Control("Command4"), Qt::LeftButton);
    } else {
      // close() returns true only when the close event was accepted.
      QVERIFY(form_->close());
    }
    QVERIFY(!form_->isVisible());
    QVERIFY(dialogs_->messages.empty());
  }

  void theLinkOpensTheSite_data() {
    QTest::addColumn<bool>("browser_works");
    QTest::newRow("browser") << true;
    QTest::newRow("no browser: nothing is said") << false;
  }
  // Whether or not the fake browser works, one left click opens exactly Address() with an http or
  // https scheme, says nothing and leaves the window open.
  void theLinkOpensTheSite() {
    QFETCH(bool, browser_works);
    dialogs_->browser_works = browser_works;
    QTest::mouseClick(Control("Label7"), Qt::LeftButton);
    QCOMPARE(dialogs_->opened.size(), 1u);
    QCOMPARE(dialogs_->opened[0], QUrl(Address()));
    QVERIFY(dialogs_->opened[0].scheme().startsWith(QLatin1String("http")));
    QVERIFY(dialogs_->messages.empty());
    QVERIFY(form_->isVisible());

    // A left click on Label6 and a right click on Label7 must open nothing further.
    QTest::mouseClick(Control("Label6"), Qt::LeftButton);
    QTest::mouseClick(Control("Label7"), Qt::RightButton);
    QCOMPARE(dialogs_->opened.size(), 1u);
  }
};

}  // namespace shuxia

// QTEST_MAIN provides main() and runs each private slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cc file.
QTEST_MAIN(shuxia::Form1Test)
#include "form1_test.moc"
