// The book options from the window: 选项… opens a dialog with every option of the command line; what it sets
// reaches the Make (the window's volumes equal the core's for the same request), is remembered across a restart
// and summed up beside the button; what Make would refuse is refused in the dialog in Make's words; and with
// nothing set the window makes what it always made.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "fake_dialogs.h"
#include "support/font_fixture.h"
#include "support/iconv.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"
#include "ui/form1.h"
#include "ui/options_dialog.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;

// Every file below `root`, by its path under it, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = testing::ReadBytes(entry.path());
  }
  return files;
}

// A GBK novel of some 8,000 characters in chapters: the prose fixture three times, each time under a heading.
std::string NovelInGbk() {
  const std::string prose = testing::ReadBytes(fs::path(SHUXIA_TEST_DATA) / "books" / "prose.utf8.txt");
  std::string novel;
  for (int chapter = 1; chapter <= 3; ++chapter) novel += "第" + std::to_string(chapter) + "章 散文\r\n" + prose;
  return testing::Iconv(novel, "UTF-8", "GBK");
}

}  // namespace

class Form1OptionsTest : public QObject {
  Q_OBJECT

 private:
  template <typename T = QWidget>
  T* In(QWidget* parent, const char* name) {
    T* control = parent->findChild<T*>(QString::fromLatin1(name));
    if (!control) qFatal("no control %s", name);
    return control;
  }
  QString App() const { return app_->path(); }
  Places AppPlaces() const {
    return Places{QDir(App()).filesystemAbsolutePath(), true, {}, QDir(App()).filesystemAbsolutePath() / "options.ini"};
  }
  void NewForm() {
    form_ = std::make_unique<Form1>(dialogs_, AppPlaces(), MakeOptions{});
    form_->show();
    In<QLineEdit>(form_.get(), "Text1")->setText(QStringLiteral("散文集"));
    In<QLineEdit>(form_.get(), "Text2")->setText(QStringLiteral("佚名"));
    In<QLineEdit>(form_.get(), "Text4")->setText(App() + QStringLiteral("/book.txt"));
  }
  // 选项… pressed: the dialog it opens.
  OptionsDialog* OpenOptions() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the dialog closed before
    QTest::mouseClick(In<QPushButton>(form_.get(), "Command5"), Qt::LeftButton);
    auto* dialog = form_->findChild<OptionsDialog*>(QStringLiteral("OptionsDialog"));
    if (!dialog || !dialog->isVisible()) qFatal("选项… opened no dialog");
    return dialog;
  }
  void PressOk(OptionsDialog* dialog) { dialog->accept(); }
  // The request the window makes with nothing set, as the core takes it.
  MakeRequest WindowRequest(const fs::path& output_root) const {
    MakeRequest request;
    request.bookname = u"散文集";
    request.author = u"佚名";
    request.filename = QDir(App()).filesystemAbsolutePath() / "book.txt";
    request.output_root = output_root;
    request.application_directory = QDir(App()).filesystemAbsolutePath();
    return request;
  }

  std::unique_ptr<QTemporaryDir> app_;
  FakeDialogs dialogs_;
  std::unique_ptr<Form1> form_;

 private slots:
  void init() {
    app_ = std::make_unique<QTemporaryDir>();
    testing::WriteBytes(QDir(App()).filesystemAbsolutePath() / "y.dat", testing::MakeTemplate());
    testing::WriteBytes(QDir(App()).filesystemAbsolutePath() / "book.txt", NovelInGbk());
    // The fonts a build installs beside the template, made up: a few characters at 12 and 16 px.
    fs::create_directory(QDir(App()).filesystemAbsolutePath() / "fonts");
    for (int px : {12, 16}) {
      testing::WriteBytes(QDir(App()).filesystemAbsolutePath() / "fonts" / (std::to_string(px) + "px.font"),
                          testing::MadeUpFontBytes(px, u"散文集佚名第章"));
    }
    dialogs_ = FakeDialogs{};
    NewForm();
  }
  void cleanup() { form_.reset(); }

  // Each option, and all at once, set in the dialog: the window's volumes are the core's for a request with that
  // option, byte for byte. The first row sets nothing: the window makes today's volumes.
  void eachOptionReachesTheMake() {
    struct Row {
      const char* name;
      std::function<void(OptionsDialog*)> set;
      std::function<void(MakeRequest&)> expect;
    };
    auto chars = [](OptionsDialog* d) {
      In_(d, "CharsCheck")->setProperty("checked", true);
      d->findChild<QSpinBox*>(QStringLiteral("CharsBox"))->setValue(3000);
    };
    auto custom_jar = [](OptionsDialog* d) {
      In_(d, "JarLimitCheck")->setProperty("checked", true);
      auto* preset = d->findChild<QComboBox*>(QStringLiteral("JarLimitPreset"));
      preset->setCurrentIndex(preset->count() - 1);
      d->findChild<QSpinBox*>(QStringLiteral("JarLimitBox"))->setValue(5);
    };
    auto convert = [](OptionsDialog* d) {
      auto* box = d->findChild<QComboBox*>(QStringLiteral("Convert"));
      box->setCurrentIndex(box->findData(QStringLiteral("s2t")));
    };
    auto font = [](OptionsDialog* d) {
      auto* box = d->findChild<QComboBox*>(QStringLiteral("Font"));
      box->setCurrentIndex(box->findData(16));
      In_(d, "FontExtra12")->setProperty("checked", true);
    };
    auto check = [](const char* name) {
      return [name](OptionsDialog* d) { In_(d, name)->setProperty("checked", true); };
    };
    const Row rows[] = {
        {"nothing set", [](OptionsDialog*) {}, [](MakeRequest&) {}},
        {"每卷字数", chars, [](MakeRequest& r) { r.characters_per_volume = 3000; }},
        {"64 KB", [](OptionsDialog* d) { In_(d, "JarLimitCheck")->setProperty("checked", true); },
         [](MakeRequest& r) { r.max_jar_bytes = 65536; }},
        {"5 KB of one's own", custom_jar, [](MakeRequest& r) { r.max_jar_bytes = 5120; }},
        {"在章节处分卷", [&](OptionsDialog* d) { chars(d), check("ChapterCuts")(d); },
         [](MakeRequest& r) { r.characters_per_volume = 3000, r.chapter_cuts = true; }},
        {"简体 → 繁体", convert, [](MakeRequest& r) { r.convert = "s2t"; }},
        {"合并断行", check("Reflow"), [](MakeRequest& r) { r.reflow = true; }},
        {"整理排版", check("Tidy"), [](MakeRequest& r) { r.tidy = true; }},
        {"JAD", check("Jad"), [](MakeRequest& r) { r.jad = true; }},
        {"内置字库 16 and 12", font,
         [](MakeRequest& r) {
           r.font_sizes = {16, 12};
         }},
        {"all at once",
         [&](OptionsDialog* d) {
           chars(d), custom_jar(d), convert(d), check("ChapterCuts")(d), check("Reflow")(d), check("Tidy")(d),
               check("Jad")(d), font(d);
         },
         [](MakeRequest& r) {
           r.characters_per_volume = 3000, r.max_jar_bytes = 5120, r.chapter_cuts = true, r.convert = "s2t",
           r.reflow = r.tidy = r.jad = true, r.font_sizes = {16, 12};
         }},
    };
    for (const Row& row : rows) {
      init();
      OptionsDialog* dialog = OpenOptions();
      row.set(dialog);
      PressOk(dialog);
      QVERIFY2(!dialog->isVisible(), row.name);
      QTest::mouseClick(In<QPushButton>(form_.get(), "Command2"), Qt::LeftButton);
      QCOMPARE(dialogs_.messages.size(), 1u);
      QVERIFY2(dialogs_.messages[0].style == MessageStyle::kInformation, qPrintable(dialogs_.messages[0].text));

      testing::TempDir core;
      MakeRequest request = WindowRequest(core.path());
      row.expect(request);
      const MakeOutcome outcome = Make(request);
      QVERIFY2(outcome.ok(), outcome.message.c_str());
      const std::map<std::string, std::string> window = Tree(QDir(App()).filesystemAbsolutePath() / "散文集");
      QVERIFY2(!window.empty(), row.name);
      QVERIFY2(window == Tree(core.path() / "散文集"), row.name);
    }
  }

  // What the options did is told after 生成成功; with nothing set the box says what it always said.
  void theOutcomeBoxReportsWhatTheOptionsDid() {
    OptionsDialog* dialog = OpenOptions();
    In_(dialog, "Reflow")->setProperty("checked", true);
    In_(dialog, "CharsCheck")->setProperty("checked", true);
    dialog->findChild<QSpinBox*>(QStringLiteral("CharsBox"))->setValue(3000);
    PressOk(dialog);
    QTest::mouseClick(In<QPushButton>(form_.get(), "Command2"), Qt::LeftButton);
    QCOMPARE(dialogs_.messages.size(), 1u);
    const QStringList lines = dialogs_.messages[0].text.split(QLatin1Char('\n'));
    QCOMPARE(lines.at(0), QStringLiteral("生成成功"));
    QCOMPARE(lines.at(2), QStringLiteral("合并 0 行"));
    QCOMPARE(lines.at(3), QStringLiteral("找到 3 个章节"));
    QVERIFY2(lines.at(4).startsWith(QStringLiteral("每卷不超过 3,000 字，共 ")), qPrintable(lines.at(4)));
    QVERIFY(lines.last().startsWith(QStringLiteral("JAR电子书在：")));
  }

  // Chosen once, kept: a new window (a restart) shows the same options and summary, and makes with them.
  void choicesSurviveARestart() {
    OptionsDialog* dialog = OpenOptions();
    In_(dialog, "JarLimitCheck")->setProperty("checked", true);
    auto* convert = dialog->findChild<QComboBox*>(QStringLiteral("Convert"));
    convert->setCurrentIndex(convert->findData(QStringLiteral("s2t")));
    In_(dialog, "Jad")->setProperty("checked", true);
    auto* font = dialog->findChild<QComboBox*>(QStringLiteral("Font"));
    font->setCurrentIndex(font->findData(12));
    PressOk(dialog);
    const QString summary = QStringLiteral("≤ 64K · 繁体 · JAD · 字库 12");
    QCOMPARE(In<QLabel>(form_.get(), "Label9")->toolTip(), summary);

    NewForm();
    auto* label9 = In<QLabel>(form_.get(), "Label9");
    QCOMPARE(label9->toolTip(), summary);
    // Shown whole: lines broken between options, each within the label.
    QCOMPARE(label9->text().split(QLatin1Char('\n')).join(QStringLiteral(" · ")), summary);
    for (const QString& line : label9->text().split(QLatin1Char('\n'))) {
      QVERIFY2(label9->fontMetrics().horizontalAdvance(line) <= label9->width(), qPrintable(line));
    }
    dialog = OpenOptions();
    QVERIFY(In<QCheckBox>(dialog, "JarLimitCheck")->isChecked());
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("JarLimitPreset"))->currentIndex(), 0);
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("Convert"))->currentData().toString(), QStringLiteral("s2t"));
    QVERIFY(In<QCheckBox>(dialog, "Jad")->isChecked());
    QVERIFY(!In<QCheckBox>(dialog, "Tidy")->isChecked());
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("Font"))->currentData().toInt(), 12);
    QVERIFY(!In<QCheckBox>(dialog, "FontExtra12")->isEnabled());  // the first size is no other
    dialog->reject();

    // Cancelled changes are not kept; defaults restored and taken are.
    dialog = OpenOptions();
    In_(dialog, "Tidy")->setProperty("checked", true);
    dialog->reject();
    QCOMPARE(In<QLabel>(form_.get(), "Label9")->toolTip(), summary);
    dialog = OpenOptions();
    In<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::RestoreDefaults)->click();
    PressOk(dialog);
    QCOMPARE(In<QLabel>(form_.get(), "Label9")->toolTip(), QString());
    NewForm();
    QCOMPARE(In<QLabel>(form_.get(), "Label9")->toolTip(), QString());
  }

  // 每卷字数 takes the place of the size row, which shows it.
  void charactersPerVolumeTakeTheSizeRowsPlace() {
    OptionsDialog* dialog = OpenOptions();
    In_(dialog, "CharsCheck")->setProperty("checked", true);
    dialog->findChild<QSpinBox*>(QStringLiteral("CharsBox"))->setValue(5000);
    PressOk(dialog);
    QCOMPARE(In<QLabel>(form_.get(), "Label9")->toolTip(), QStringLiteral("每卷 5,000 字"));
    for (const char* option : {"Option1", "Option2", "Option3", "Option4", "Option5"}) {
      auto* button = In<QRadioButton>(form_.get(), option);
      QVERIFY(!button->isEnabled());
      QVERIFY(button->toolTip().contains(QStringLiteral("5,000")));
    }
    dialog = OpenOptions();
    In_(dialog, "CharsCheck")->setProperty("checked", false);
    PressOk(dialog);
    QVERIFY(In<QRadioButton>(form_.get(), "Option1")->isEnabled());
    QCOMPARE(In<QLabel>(form_.get(), "Label9")->toolTip(), QString());
  }

  // What Make would refuse, the dialog refuses in Make's words and stays open; nothing is taken.
  void refusalsInMakesWords() {
    OptionsDialog* dialog = OpenOptions();
    In_(dialog, "CharsCheck")->setProperty("checked", true);
    dialog->findChild<QSpinBox*>(QStringLiteral("CharsBox"))->setValue(999);
    PressOk(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(In<QLabel>(dialog, "Problem")->text(), QStringLiteral("每卷字数须为 1000 到 10000000：999"));

    dialog->findChild<QSpinBox*>(QStringLiteral("CharsBox"))->setValue(1000);
    In_(dialog, "JarLimitCheck")->setProperty("checked", true);
    auto* preset = dialog->findChild<QComboBox*>(QStringLiteral("JarLimitPreset"));
    preset->setCurrentIndex(preset->count() - 1);
    dialog->findChild<QSpinBox*>(QStringLiteral("JarLimitBox"))->setValue(1);
    PressOk(dialog);
    QVERIFY(dialog->isVisible());
    const QString said = In<QLabel>(dialog, "Problem")->text();
    const QString start = QStringLiteral(
        "JAR大小的限制太小（a jar of 1024 bytes cannot hold the reader and a page of text; it needs at least ");
    QVERIFY2(said.startsWith(start), qPrintable(said));
    // The least it names is taken.
    const int least = said.mid(start.size()).chopped(1).toInt();
    dialog->findChild<QSpinBox*>(QStringLiteral("JarLimitBox"))->setValue((least + 1023) / 1024);
    PressOk(dialog);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(In<QLabel>(form_.get(), "Label9")->toolTip(),
             QStringLiteral("≤ %1K · 每卷 1,000 字").arg((least + 1023) / 1024));
  }

 private:
  static QWidget* In_(QWidget* parent, const char* name) {
    QWidget* control = parent->findChild<QWidget*>(QString::fromLatin1(name));
    if (!control) qFatal("no control %s", name);
    return control;
  }
};

}  // namespace shuxia

QTEST_MAIN(shuxia::Form1OptionsTest)
#include "form1_options_test.moc"
