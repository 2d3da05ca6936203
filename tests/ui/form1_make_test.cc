// Make from the window: the controls become the request, and every outcome reaches the user as one box titled
// "jar" with its text and icon; the boxes keep what was typed. The work directories go beside a portable copy,
// or into 书匣 in the documents folder when the copy is installed or its folder cannot be written. Ends with
// real Makes into temporary folders.
#include <zip.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "base/env.h"
#include "fake_dialogs.h"
#include "ui/form1.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;

// A template jar as small as the core accepts: a manifest and one class-like entry.
bool WriteTemplate(const QString& path) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  static const char kManifest[] = "Manifest-Version: 1.0\r\nMIDlet-1: Reader, , Reader\r\n\r\n";
  static const char kClass[] = "\xCA\xFE\xBA\xBE\x00\x00\x00\x2D";
  const struct {
    const char* name;
    const char* data;
    std::size_t size;
  } entries[] = {{"META-INF/MANIFEST.MF", kManifest, sizeof kManifest - 1},
                 {"Reader.class", kClass, sizeof kClass - 1}};
  for (const auto& entry : entries) {
    zip_source_t* source = zip_source_buffer(archive, entry.data, entry.size, 0);
    if (!source || zip_file_add(archive, entry.name, source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QStringList EntriesOf(const QString& jar) {
  QStringList names;
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(jar).constData(), ZIP_RDONLY, &error);
  if (!archive) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    names << QString::fromUtf8(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
  }
  zip_discard(archive);
  names.sort();
  return names;
}

// The real file system, except that nothing can be written or made under `root`: an application directory
// installed read-only, say. (Tests run as root, where permissions would not stop a write.)
class ReadOnlyEnv final : public Env {
 public:
  explicit ReadOnlyEnv(fs::path root) : root_(std::move(root)) {}

  Status ReadFile(const fs::path& path, std::uint64_t limit, std::string* contents) override {
    return Env::Default().ReadFile(path, limit, contents);
  }
  Status WriteFileAtomically(const fs::path& path, std::string_view bytes) override {
    if (Under(path)) return Status::FromErrno(ErrorKind::kWrite, path, EACCES);
    return Env::Default().WriteFileAtomically(path, bytes);
  }
  Status CreateDirectory(const fs::path& path, bool* already_exists) override {
    if (Under(path)) return Status::FromErrno(ErrorKind::kCreateDirectory, path, EACCES);
    return Env::Default().CreateDirectory(path, already_exists);
  }
  EntryType TypeOf(const fs::path& path) override { return Env::Default().TypeOf(path); }
  Status RemoveFile(const fs::path& path) override {
    if (Under(path)) return Status::FromErrno(ErrorKind::kWrite, path, EACCES);
    return Env::Default().RemoveFile(path);
  }

 private:
  bool Under(const fs::path& path) const {
    const fs::path relative = path.lexically_relative(root_);
    return !relative.empty() && *relative.begin() != "..";
  }
  fs::path root_;
};

// A GBK book: "第一章 你好" and a line of ASCII.
const QByteArray kGbkBook("\xB5\xDA\xD2\xBB\xD5\xC2 \xC4\xE3\xBA\xC3\r\nHello, world.\r\n");

// Stands in a row for a 书匣 that the Make created and left empty.
const QString kMadeEmpty = QStringLiteral("<made, empty>");

}  // namespace

class Form1MakeTest : public QObject {
  Q_OBJECT

 private:
  QLineEdit* Box(const char* name) { return form_->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  void Fill(const QString& title, const QString& author, const QString& maker, const QString& book) {
    Box("Text1")->setText(title);
    Box("Text2")->setText(author);
    Box("Text3")->setText(maker);
    Box("Text4")->setText(book);
  }
  void PressMake() { QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton); }
  QString App(const QString& name = {}) const { return name.isEmpty() ? app_->path() : app_->filePath(name); }
  // The user's documents folder; it does not exist until a Make needs it.
  QString Documents() const { return home_->filePath(QStringLiteral("Documents")); }
  QString Shelf() const { return Documents() + QStringLiteral("/书匣"); }
  static QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }
  // A copy of the program in the application directory: portable (y.dat beside it) or installed.
  Places AppPlaces(bool portable = true) const {
    return Places{QDir(App()).filesystemAbsolutePath(), portable, QFileInfo(Documents()).filesystemFilePath(), {}};
  }

  std::unique_ptr<QTemporaryDir> app_;
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<ReadOnlyEnv> read_only_;
  std::unique_ptr<Form1> form_;

 private slots:
  void init() {
    app_ = std::make_unique<QTemporaryDir>();
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(app_->isValid() && home_->isValid());
    QVERIFY(WriteTemplate(App("y.dat")));
    QVERIFY(WriteFile(App("book.txt"), kGbkBook));
    QVERIFY(QFile::copy(QStringLiteral(SHUXIA_FORMATS_BOOKS "/pandoc3.epub"), App("book.epub")));
    QVERIFY(WriteFile(App("broken.epub"), QByteArray("<html>not a zip</html>")));
    QVERIFY(
        WriteFile(App("page.html"), QByteArray("<meta charset=\"utf-8\"><p>\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0</p>")));
    QVERIFY(WriteFile(App("bom.txt"), QByteArray("\xEF\xBB\xBF") + "text"));
    QVERIFY(QDir(App()).mkdir(QStringLiteral("folder.txt")));
    dialogs_ = std::make_unique<FakeDialogs>();
  }
  void cleanup() {
    form_.reset();
    dialogs_.reset();
    read_only_.reset();
    home_.reset();
    app_.reset();
  }

  void everyOutcomeIsOneBoxTitledJar_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("book");  // in the application directory; empty: the box is left empty
    // "", "no template", "installed", "read-only app" or "read-only everywhere"
    QTest::addColumn<QString>("setup");
    // Exact once %app, %documents and %shelf (书匣 in the documents) are filled in, or the start of it when it
    // ends in "…".
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("left_on_disk");  // besides y.dat and the books
    // In 书匣 in the documents; none: it was not made; made_empty: it was made and holds nothing.
    QTest::addColumn<QStringList>("on_the_shelf");
    const QStringList none;
    const QStringList made_empty{kMadeEmpty};
    // clang-format off
    QTest::newRow("no title") << "" << "作者" << "book.txt" << "" << "请输入书名" << 48 << none << none;
    QTest::newRow("no author") << "书" << "" << "book.txt" << "" << "请输入作者" << 48 << none << none;
    QTest::newRow("no book") << "书" << "作者" << "" << "" << "请选择TXT文件" << 48 << none << none;
    QTest::newRow("book missing") << "书" << "作者" << "none.txt" << "" << "请选择TXT文件" << 48 << none << none;
    QTest::newRow("book is a folder") << "书" << "作者" << "folder.txt" << "" << "请选择TXT文件" << 48 << none
                                      << none;
    QTest::newRow("title of blanks passes") << "  " << "作者" << "bom.txt" << "" << "请把TXT转换为ANSI格式" << 48
                                            << none << none;
    QTest::newRow("byte-order mark") << "书" << " " << "bom.txt" << "" << "请把TXT转换为ANSI格式" << 48
                                     << none << none;
    QTest::newRow("made beside a portable copy") << "书" << "作者" << "book.txt" << ""
                                                 << "生成成功\n\nJAR电子书在：%app/书" << 64 << QStringList{"书"}
                                                 << none;
    QTest::newRow("an EPUB names its title and author") << "" << "" << "book.epub" << ""
                                                        << "生成成功\n\nJAR电子书在：%app/唐诗与散文" << 64
                                                        << QStringList{"唐诗与散文"} << none;
    QTest::newRow("a page in UTF-8") << "书" << "作者" << "page.html" << "" << "生成成功\n\nJAR电子书在：%app/书" << 64
                                     << QStringList{"书"} << none;
    QTest::newRow("no EPUB") << "书" << "作者" << "broken.epub" << ""
                             << "不是EPUB电子书：%app/broken.epub（not a zip archive）" << 48 << none << none;
    QTest::newRow("no template") << "书" << "作者" << "book.txt" << "no template"
                                 << "无法使用模板文件y.dat：" + QDir::toNativeSeparators(QDir::tempPath()) + "…" << 48
                                 << none << none;
    QTest::newRow("installed: made in the documents") << "书" << "作者" << "book.txt" << "installed"
                                                      << "生成成功\n\nJAR电子书在：%shelf/书" << 64 << none
                                                      << QStringList{"书"};
    QTest::newRow("read-only application directory: made in the documents")
        << "书" << "作者" << "book.txt" << "read-only app" << "生成成功\n\nJAR电子书在：%shelf/书" << 64 << none
        << QStringList{"书"};
    QTest::newRow("installed, a byte-order mark") << "书" << "作者" << "bom.txt" << "installed"
                                                  << "请把TXT转换为ANSI格式" << 48 << none << made_empty;
    QTest::newRow("installed, a refusal makes no folder") << "书" << "" << "book.txt" << "installed"
                                                          << "请输入作者" << 48 << none << none;
    QTest::newRow("documents cannot be written either") << "书" << "作者" << "book.txt" << "read-only everywhere"
                                                        << "无法创建目录：%documents（Permission denied）" << 48 << none
                                                        << none;
    // clang-format on
  }
  void everyOutcomeIsOneBoxTitledJar() {
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(QString, book);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(QStringList, left_on_disk);
    QFETCH(QStringList, on_the_shelf);
    if (setup == QLatin1String("no template")) QVERIFY(QFile::remove(App("y.dat")));
    MakeOptions options;
    if (setup == QLatin1String("read-only app"))
      read_only_ = std::make_unique<ReadOnlyEnv>(AppPlaces().template_directory);
    if (setup == QLatin1String("read-only everywhere")) read_only_ = std::make_unique<ReadOnlyEnv>("/");
    options.env = read_only_.get();
    form_ = std::make_unique<Form1>(*dialogs_, AppPlaces(setup != QLatin1String("installed")), options);
    form_->show();
    const QStringList before = Entries(App());
    message.replace(QLatin1String("%app"), App())
        .replace(QLatin1String("%documents"), Documents())
        .replace(QLatin1String("%shelf"), Shelf());

    const QString book_path = book.isEmpty() ? QString() : App(book);
    Fill(title, author, QString(), book_path);
    PressMake();

    QCOMPARE(dialogs_->messages.size(), 1u);
    const FakeDialogs::Message& shown = dialogs_->messages[0];
    QCOMPARE(shown.parent, form_.get());
    QCOMPARE(shown.title, QStringLiteral("jar"));
    QCOMPARE(static_cast<int>(shown.style), style);
    if (message.endsWith(QStringLiteral("…"))) {
      QVERIFY2(shown.text.startsWith(message.chopped(1)), qPrintable(shown.text));
      // A failure we report names the path that failed.
      QVERIFY2(shown.text.contains(QDir::tempPath()), qPrintable(shown.text));
    } else {
      QCOMPARE(shown.text, message);
    }

    QStringList after = Entries(App());
    for (const QString& entry : before) after.removeOne(entry);
    QCOMPARE(after, left_on_disk);
    QCOMPARE(QFileInfo::exists(Shelf()), !on_the_shelf.isEmpty());
    if (on_the_shelf == QStringList{kMadeEmpty}) on_the_shelf.clear();
    QCOMPARE(Entries(Shelf()), on_the_shelf);
    // What was typed stays for the next try.
    QCOMPARE(Box("Text1")->text(), title);
    QCOMPARE(Box("Text2")->text(), author);
    QCOMPARE(Box("Text3")->text(), QString());
    QCOMPARE(Box("Text4")->text(), book_path);
  }

  void theDocumentsFolderIsMadeOnceAndKept() {
    // 书匣 and the documents folder above it are made by the first Make; later ones add beside what is there.
    form_ = std::make_unique<Form1>(*dialogs_, AppPlaces(false));
    form_->show();
    Fill(QStringLiteral("书"), QStringLiteral("作者"), QString(), App("book.txt"));
    PressMake();
    PressMake();
    QVERIFY(WriteFile(Shelf() + QStringLiteral("/mine.txt"), "the user's own"));
    PressMake();
    QCOMPARE(dialogs_->messages.size(), 3u);
    QCOMPARE(dialogs_->messages[2].text,
             QStringLiteral("生成成功\n\nJAR电子书在：") + Shelf() + QStringLiteral("/书12"));
    QCOMPARE(Entries(Shelf()), (QStringList{"mine.txt", "书", "书1", "书12"}));
    QCOMPARE(Entries(Shelf() + QStringLiteral("/书12")), QStringList{"s.jar"});
  }

  void makeBuildsTheVolumes_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("chinese_file_names");
    QTest::addColumn<int>("volumes");
    QTest::newRow("one volume") << "Option1" << true << 1;
    QTest::newRow("volumes of 200k, initials only") << "Option2" << false << 5;
  }
  void makeBuildsTheVolumes() {
    QFETCH(QString, option);
    QFETCH(bool, chinese_file_names);
    QFETCH(int, volumes);
    MakeOptions options;
    options.part_sizes = {5, 6, 7, 8};  // the book has 23 characters: 200k makes five volumes of it
    form_ = std::make_unique<Form1>(*dialogs_, AppPlaces(), options);
    form_->show();
    Fill(QStringLiteral("测试书"), QStringLiteral("作者"), QStringLiteral("我"), App("book.txt"));
    QTest::mouseClick(form_->findChild<QRadioButton*>(option), Qt::LeftButton, {}, {6, 8});
    auto* check1 = form_->findChild<QCheckBox*>(QStringLiteral("Check1"));
    if (check1->isChecked() != chinese_file_names) QTest::mouseClick(check1, Qt::LeftButton, {}, {8, 11});
    PressMake();

    QCOMPARE(dialogs_->messages.size(), 1u);
    QCOMPARE(dialogs_->messages[0].text, QStringLiteral("生成成功\n\nJAR电子书在：") + App(QStringLiteral("测试书")));
    QCOMPARE(dialogs_->messages[0].style, MessageStyle::kInformation);
    const QDir work(App(QStringLiteral("测试书")));
    QVERIFY(work.exists());
    const QStringList jars = work.entryList(QDir::Files, QDir::Name);
    QCOMPARE(jars.size(), volumes);
    for (const QString& jar : jars) {
      QVERIFY(jar.endsWith(QLatin1String(".jar")));
      QCOMPARE(jar.contains(QLatin1String("_part_")), volumes > 1);
      // The book opens with a heading: every volume lists the chapter it holds or carries on.
      QCOMPARE(EntriesOf(work.filePath(jar)),
               (QStringList{"0", "1", "2", "3", "META-INF/MANIFEST.MF", "Reader.class"}));
    }
  }
};

}  // namespace shuxia

QTEST_MAIN(shuxia::Form1MakeTest)
#include "form1_make_test.moc"
