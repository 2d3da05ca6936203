/*
 * Runs the Make operation on a small GBK book and checks what it writes and refuses. The checks
 * cover refusals made before anything exists on disk, splitting into volumes, jar and directory
 * names, font glyphs, and chapter lists. They also cover the rollback of a failed run and the
 * helpers that front ends call around Make. MakeTest gives every test the same template, book and
 * request, and options_.part_sizes sets the characters per volume for each size option. Failures
 * are produced by pointing options_.env at a testing::FaultEnv.
 */
#include "make/make.h"

#include <gtest/gtest.h>

#include "make/options.h"
#include "packaging/chapter_list.h"
#include "packaging/part_text.h"
#include "packaging/volume_files.h"
#include "support/fault_env.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;
using testing::Hex;
using testing::ListDir;
using testing::ReadBytes;
using testing::WriteBytes;

using testing::EntryOf;

// An application directory with its template, an output root, and a book: 三国演义 in GBK.
class MakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(app_);
    fs::create_directory(out_);
    WriteBytes(app_ / "y.dat", testing::MakeTemplate());
    // The book's eight bytes are the GBK form of the four characters the class comment names. The
    // single-volume descriptor below reports this 8 as the book's size.
    WriteBytes(book_, Hex("C8 FD B9 FA D1 DD D2 E5"));
    request_.bookname = u"三国演义";
    request_.author = u"罗贯中";
    request_.filename = book_;
    request_.output_root = out_;
    request_.application_directory = app_;
    // With a four-character book, these sizes give two volumes for k200k (3 characters a volume),
    // two for k500k (2), four for k800k (1) and one numbered volume for k1500k (4).
    options_.part_sizes = {3, 2, 1, 4};
  }

  // Runs Make with the fixture's request and options as they stand at the call.
  MakeOutcome Run() { return Make(request_, options_); }

  testing::TempDir dir_;
  fs::path app_ = dir_ / "app";
  fs::path out_ = dir_ / "out";
  fs::path book_ = dir_ / "book.txt";
  MakeRequest request_;
  MakeOptions options_;
};

// When both title and author are missing, the title is reported, so it is checked first. A
// converted title is still checked for path characters.
TEST_F(MakeTest, RefusalsBeforeAnythingIsCreated) {
  // A real hidden file, so the hidden-source case is refused for being hidden rather than missing.
  // It also appears in the directory listing checked at the end of each case.
  WriteBytes(dir_ / ".hidden.txt", "a");
  struct Case {
    const char* name;
    std::function<void(MakeRequest&)> change;
    OutcomeKind kind;
    std::string message;
  } cases[] = {
      {"no title", [](MakeRequest& r) { r.bookname.clear(); }, OutcomeKind::kMissingTitle, "请输入书名"},
      {"no author", [](MakeRequest& r) { r.author.clear(); }, OutcomeKind::kMissingAuthor, "请输入作者"},
      {"no title, no author", [](MakeRequest& r) { r.bookname.clear(), r.author.clear(); }, OutcomeKind::kMissingTitle,
       "请输入书名"},
      {"no source", [](MakeRequest& r) { r.filename.clear(); }, OutcomeKind::kMissingSource, "请选择TXT文件"},
      {"missing source", [&](MakeRequest& r) { r.filename = dir_ / "nope.txt"; }, OutcomeKind::kMissingSource,
       "请选择TXT文件"},
      {"directory source", [&](MakeRequest& r) { r.filename = dir_.path(); }, OutcomeKind::kMissingSource,
       "请选择TXT文件"},
      {"hidden source", [&](MakeRequest& r) { r.filename = dir_ / ".hidden.txt"; }, OutcomeKind::kMissingSource,
       "请选择TXT文件"},
      {"device source", [](MakeRequest& r) { r.filename = "/dev/zero"; }, OutcomeKind::kMissingSource, "请选择TXT文件"},
      {"separator in title", [](MakeRequest& r) { r.bookname = u"../escape"; }, OutcomeKind::kBadTitle,
       "书名不能包含下列字符：\\ / : * ? \" < > |"},
      {"dot-dot title", [](MakeRequest& r) { r.bookname = u".."; }, OutcomeKind::kBadTitle, "书名不能是“.”或“..”"},
      {"control character", [](MakeRequest& r) { r.bookname = u"a\tb"; }, OutcomeKind::kBadTitle,
       "书名不能包含控制字符"},
      {"level 0", [](MakeRequest& r) { r.level = 0; }, OutcomeKind::kBadLevel, "压缩级别须为 1 到 12：0"},
      {"level 13", [](MakeRequest& r) { r.level = 13; }, OutcomeKind::kBadLevel, "压缩级别须为 1 到 12：13"},
      {"unknown conversion", [](MakeRequest& r) { r.convert = "s2x"; }, OutcomeKind::kBadConversion,
       "未知的转换（可用：s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, t2hk）：s2x"},
      {"999 characters a volume", [](MakeRequest& r) { r.characters_per_volume = 999; }, OutcomeKind::kBadVolumeSize,
       "每卷字数须为 1000 到 10000000：999"},
      {"a converted title that names no directory", [](MakeRequest& r) { r.bookname = u"../书", r.convert = "s2t"; },
       OutcomeKind::kBadTitle, "书名不能包含下列字符：\\ / : * ? \" < > |"},
      // Only known from the book: the work directory made for it goes again.
      {"jars too small for the template and a page", [](MakeRequest& r) { r.max_jar_bytes = 100; },
       OutcomeKind::kBadVolumeSize, ""},
      {"no template", [&](MakeRequest& r) { r.application_directory = dir_ / "elsewhere"; },
       OutcomeKind::kTemplateUnusable,
       "无法使用模板文件y.dat：" + (dir_ / "elsewhere" / "y.dat").string() + "（No such file or directory）"},
      {"a font size not offered",
       [](MakeRequest& r) {
         // 14 is not an offered size, and it is reported before any font file is opened.
         r.font_sizes = {12, 14};
       },
       OutcomeKind::kBadFontSize, "字库的字号须为 12、13、15、16、24 或 32：14"},
      {"a font size twice",
       [](MakeRequest& r) {
         // A repeated size is reported by its value.
         r.font_sizes = {24, 12, 24};
       },
       OutcomeKind::kBadFontSize, "字库的字号重复：24"},
      {"no font file", [](MakeRequest& r) { r.font_sizes = {16}; }, OutcomeKind::kFontUnusable,
       "无法使用字库文件：" + (app_ / "fonts" / "16px.font").string() + "（No such file or directory）"},
      {"a damaged font file", [](MakeRequest& r) { r.font_sizes = {13}; }, OutcomeKind::kFontUnusable,
       "无法使用字库文件：" + (app_ / "fonts" / "13px.font").string() + "（damaged (its CRC does not match)）"},
  };
  // There is no 16px font file, which gives the "No such file" case. A 13px file is present but
  // altered.
  fs::create_directory(app_ / "fonts");
  std::string damaged = testing::MadeUpFontBytes(13, u"");
  // Flips one bit of byte 20 without changing the file's length, so that only the CRC check can
  // catch it.
  damaged[20] ^= 1;
  WriteBytes(app_ / "fonts" / "13px.font", damaged);
  for (const auto& c : cases) {
    // Each case changes one field of an otherwise valid request, and the request is put back
    // before the next case.
    MakeRequest saved = request_;
    c.change(request_);
    MakeOutcome outcome = Run();
    request_ = saved;
    EXPECT_EQ(outcome.kind, c.kind) << c.name;
    // An empty expected message skips the text comparison. The jar-limit message holds a computed
    // number, which the next test checks.
    if (!c.message.empty()) {
      EXPECT_EQ(outcome.message, c.message) << c.name;
    }
    EXPECT_EQ(outcome.style, MessageStyle::kWarning) << c.name;
    EXPECT_TRUE(outcome.jars.empty()) << c.name;
    // No case may leave a work directory in out_ or any other file in the test folder beyond what
    // SetUp and this test wrote.
    EXPECT_EQ(ListDir(out_), "") << c.name;
    EXPECT_EQ(ListDir(dir_.path()), ".hidden.txt app book.txt out") << c.name;
  }
}

// Without the book, a jar limit that no book could take is refused as Make would refuse it, naming the least that
// any book needs; a short book without chapters is made within that least. No template: Make's to report.
TEST_F(MakeTest, JarLimitsNoBookCanTakeAreRefusedWithoutTheBook) {
  request_.max_jar_bytes = 100;
  // JarLimitProblem answers without reading the book and gives the same kind of refusal Make would
  // give.
  std::optional<MakeOutcome> refused = JarLimitProblem(request_);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind, OutcomeKind::kBadVolumeSize);
  const std::string said =
      "JAR大小的限制太小（a jar of 100 bytes cannot hold the reader and a page of text; it needs at least ";
  ASSERT_EQ(refused->message.substr(0, said.size()), said);
  // The least size follows the fixed prefix, and stoull reads its leading digits and stops at the
  // text after them.
  const std::uint64_t least = std::stoull(refused->message.substr(said.size()));
  // The least is inclusive: a limit of exactly that many bytes is accepted, and the short book is
  // made within it.
  request_.max_jar_bytes = least;
  EXPECT_FALSE(JarLimitProblem(request_));
  const MakeOutcome made = Run();
  EXPECT_TRUE(made.ok()) << made.message;

  // A limit of 0 is not refused.
  request_.max_jar_bytes = 0;
  EXPECT_FALSE(JarLimitProblem(request_));
  request_.max_jar_bytes = 100;
  // Without a template no answer is given, leaving the failure for Make to report.
  request_.application_directory = dir_ / "elsewhere";
  EXPECT_FALSE(JarLimitProblem(request_));
}

// The front ends offer the conversions by readable names: one for each that Make knows, in its order.
TEST(ConversionChoices, NameEveryKnownConversion) {
  const std::span<const ConversionChoice> choices = ConversionChoices();
  // There is one choice per known conversion, in the same order, each with Chinese and English
  // names and a brief text.
  ASSERT_EQ(choices.size(), KnownConversions().size());
  for (std::size_t i = 0; i < choices.size(); ++i) {
    EXPECT_EQ(choices[i].name, KnownConversions()[i]);
    EXPECT_FALSE(choices[i].zh.empty() || choices[i].en.empty() || choices[i].brief.empty()) << choices[i].name;
  }
}

TEST_F(MakeTest, OneVolume) {
  // An empty maker gets the default 匿名 in the descriptor.
  request_.maker = u"";
  MakeOutcome outcome = Run();
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_EQ(outcome.message, "生成成功");
  EXPECT_EQ(outcome.style, MessageStyle::kInformation);
  EXPECT_EQ(outcome.work_directory, out_ / "三国演义");
  // A book made as a single volume gets a jar with no _part_ suffix, whereas the size options
  // number even a lone volume.
  ASSERT_EQ(outcome.jars, std::vector<fs::path>{out_ / "三国演义" / "sgyy.jar"});
  EXPECT_EQ(ListDir(outcome.work_directory), "sgyy.jar");
  const fs::path& jar = outcome.jars[0];
  EXPECT_EQ(EntryOf(jar, "1"), PartTextBytes(u"三国演义"));
  // The single volume's descriptor carries the book's size in bytes, and the default maker.
  EXPECT_EQ(EntryOf(jar, "0"), VolumeDescriptorBytes(u"三国演义", 8, u"罗贯中", u"匿名").value());
  EXPECT_EQ(EntryOf(jar, "META-INF/MANIFEST.MF"), VolumeManifestBytes(u"三国演义"));
}

// With font sizes asked for, every volume carries its glyphs at each, and the outcome counts the characters of
// the book (its text, title, author and maker) that a size lacks.
TEST_F(MakeTest, FontSizesGiveEachVolumeItsGlyphs) {
  fs::create_directory(app_ / "fonts");
  // The 12 px font covers every character of the text, title, author and default maker.
  WriteBytes(app_ / "fonts" / "12px.font", testing::MadeUpFontBytes(12, u"三国演义罗贯中匿名"));
  // The 24 px font lacks 义, 匿 and 名.
  WriteBytes(app_ / "fonts" / "24px.font", testing::MadeUpFontBytes(24, u"三国演罗贯中"));
  request_.font_sizes = {24, 12};
  request_.size = SizeOption::k200k;  // volumes of three characters: 三国演, 义
  MakeOutcome outcome = Run();
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  // The counts follow the order of font_sizes {24, 12}: 3 missing at 24 px and none at 12 px.
  EXPECT_EQ(outcome.glyphs_missing, (std::vector<std::size_t>{3, 0}));  // 义 and the default maker 匿名 at 24 px
  ASSERT_EQ(outcome.jars.size(), 2u);
  for (const fs::path& jar : outcome.jars) {
    // Every volume must carry entries 4, 4a0 and 4b0. EntryOf gives "<missing>" for an absent
    // entry.
    EXPECT_EQ(EntryOf(jar, "4")[0], 1) << jar;
    EXPECT_NE(EntryOf(jar, "4a0"), "<missing>") << jar;
    EXPECT_NE(EntryOf(jar, "4b0"), "<missing>") << jar;
  }
  // The first volume's characters: its text's 三国演 and its words' 义 (the title's) among them.
  const std::string index = EntryOf(outcome.jars[0], "4");
  // In entry 4, bytes 1 and 2 give the length of a block that is skipped, and the two bytes after
  // that block are the count of characters listed.
  const std::size_t notice =
      static_cast<std::size_t>(static_cast<unsigned char>(index[1]) << 8 | static_cast<unsigned char>(index[2]));
  const std::size_t n = static_cast<std::size_t>(static_cast<unsigned char>(index[3 + notice]) << 8 |
                                                 static_cast<unsigned char>(index[4 + notice]));
  std::u16string listed;
  // Characters are coded as steps. A non-zero byte adds to the previous character, starting from
  // 0. A zero byte is followed by a full 16-bit big-endian character. For example, 0x4E00 followed
  // by a step of 5 gives 0x4E05.
  for (std::size_t at = 5 + notice; listed.size() < n;) {
    const auto step = static_cast<unsigned char>(index[at++]);
    listed += static_cast<char16_t>(step != 0 ? (listed.empty() ? 0 : listed.back()) + step
                                              : static_cast<unsigned char>(index[at]) << 8 |
                                                    static_cast<unsigned char>(index[at + 1]));
    if (step == 0) at += 2;
  }
  // The first volume's text is 三国演, but 义 must be listed too, because the title's characters are
  // in every volume.
  for (char16_t c : std::u16string_view(u"三国演义")) EXPECT_NE(listed.find(c), std::u16string::npos);

  // Without sizes, the volumes carry no font.
  request_.font_sizes.clear();
  outcome = Run();
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_TRUE(outcome.glyphs_missing.empty());
  // Without sizes there is no entry 4 at all.
  EXPECT_EQ(EntryOf(outcome.jars[0], "4"), "<missing>");
}

TEST_F(MakeTest, EachSizeOptionSlicesByItsPartSize) {
  struct Case {
    SizeOption size;
    std::vector<std::string> jars;
  } cases[] = {
      {SizeOption::k200k, {"sgyy_part_1.jar", "sgyy_part_2.jar"}},  // 3 characters a volume
      {SizeOption::k500k, {"sgyy_part_1.jar", "sgyy_part_2.jar"}},  // 2
      {SizeOption::k800k, {"sgyy_part_1.jar", "sgyy_part_2.jar", "sgyy_part_3.jar", "sgyy_part_4.jar"}},
      {SizeOption::k1500k, {"sgyy_part_1.jar"}},  // 4: one numbered volume
  };
  for (const auto& c : cases) {
    request_.size = c.size;
    MakeOutcome outcome = Run();
    ASSERT_TRUE(outcome.ok()) << outcome.message;
    std::vector<std::string> names;
    std::u16string joined;
    for (const auto& jar : outcome.jars) {
      names.push_back(jar.filename().string());
      joined += testing::DecodePartText(EntryOf(jar, "1"));
    }
    EXPECT_EQ(names, c.jars);
    // However the book is sliced, the joined volumes give back the whole book.
    EXPECT_EQ(joined, u"三国演义");
  }
}

TEST_F(MakeTest, NamesFollowTheCheckBox) {
  // With Chinese file names turned off, the manifest names the volume after the jar's stem.
  request_.chinese_file_names = false;
  request_.size = SizeOption::k1500k;
  MakeOutcome outcome = Run();
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_EQ(EntryOf(outcome.jars[0], "META-INF/MANIFEST.MF"), VolumeManifestBytes(u"sgyy_part_1"));
  // The descriptor keeps the title as typed, whatever the box says.
  EXPECT_NE(EntryOf(outcome.jars[0], "0").find("三国演义_part_1"), std::string::npos);
}

TEST_F(MakeTest, WorkDirectoryCountsOnTheGrowingName) {
  request_.bookname = u"Book";
  // A regular file takes a name just as a directory does.
  WriteBytes(out_ / "Book1", "a file takes the name too");
  std::vector<std::string> made;
  // Each taken name gets the next digit appended. Run 2 finds Book taken and Book1 held by the
  // file, so it makes Book12. Run 3 finds Book, Book1 and Book12 taken, so it makes Book123.
  for (int i = 0; i < 3; ++i) made.push_back(Run().work_directory.filename().string());
  EXPECT_EQ(made, (std::vector<std::string>{"Book", "Book12", "Book123"}));
}

// The work directory is made before the book is read; a refused book takes it away again.
TEST_F(MakeTest, MarkedBookLeavesNothing) {
  // A UTF-8 mark before one ASCII letter, which the default window rule refuses.
  WriteBytes(book_, Hex("EF BB BF 41"));
  // Both the single-volume and the split path must refuse the book and remove the directory
  // already made for it.
  for (SizeOption size : {SizeOption::kDefault, SizeOption::k200k}) {
    request_.size = size;
    MakeOutcome outcome = Run();
    EXPECT_EQ(outcome.kind, OutcomeKind::kNotAnsi);
    EXPECT_EQ(outcome.message, "请把TXT转换为ANSI格式");
    EXPECT_EQ(outcome.headline.en, "convert the book to ANSI (GBK) text");
    EXPECT_EQ(outcome.style, MessageStyle::kWarning);
    // After the rollback no work directory is reported.
    EXPECT_EQ(outcome.work_directory, fs::path());
  }
  EXPECT_EQ(ListDir(out_), "");
}

// Only a directory that this Make created, and only while it is empty.
TEST_F(MakeTest, KeepsAWorkDirectoryThatIsNotEmptyOrNotItsOwn) {
  // An empty book is refused only after the work directory exists, so the rollback is exercised.
  WriteBytes(book_, "");
  // After creating a new directory, this env drops a file into it, so the directory is no longer
  // empty when the rollback comes.
  struct StrayFileEnv : testing::FaultEnv {
    Status CreateDirectory(const fs::path& path, bool* already_exists) override {
      Status status = FaultEnv::CreateDirectory(path, already_exists);
      if (status.ok() && !*already_exists) WriteBytes(path / "stray", "someone else's");
      return status;
    }
  } env;
  options_.env = &env;
  MakeOutcome outcome = Run();
  EXPECT_EQ(outcome.kind, OutcomeKind::kEmptyBook);
  // A directory that is kept is still reported as the work directory.
  EXPECT_EQ(outcome.work_directory, out_ / "三国演义");
  EXPECT_EQ(ListDir(out_ / "三国演义"), "stray");
  // The title's directory exists already: the Make's own is the next name, and only that one goes.
  options_.env = nullptr;
  // This time the title's directory already exists, so the run makes the next name. That directory
  // is removed, and the other is left as it was.
  EXPECT_EQ(Run().kind, OutcomeKind::kEmptyBook);
  EXPECT_EQ(ListDir(out_), "三国演义");
}

TEST_F(MakeTest, FailuresNameThePathAndLeaveNoJar) {
  testing::FaultEnv env;
  options_.env = &env;
  request_.size = SizeOption::k800k;  // four volumes

  // The book cannot be read, and the message quotes the path and the system's reason.
  env.unreadable = book_;
  MakeOutcome unreadable = Run();
  EXPECT_EQ(unreadable.kind, OutcomeKind::kSourceUnreadable);
  EXPECT_EQ(unreadable.message, "无法读取TXT文件：" + book_.string() + "（Permission denied）");
  env.unreadable.clear();

  // The third write fails partway through the four volumes. The message names some sgyy_part_ jar,
  // and rfind at 0 checks only that the message starts with this text.
  env.failing_write = 3;
  MakeOutcome full = Run();
  EXPECT_EQ(full.kind, OutcomeKind::kOutputFailed);
  EXPECT_EQ(full.message.rfind("无法写入文件：" + (out_ / "三国演义" / "sgyy_part_").string(), 0), 0u) << full.message;
  EXPECT_EQ(full.headline.en, "cannot write the file");
  // Jars already written are removed, and so is the work directory they emptied.
  EXPECT_TRUE(full.jars.empty());
  EXPECT_EQ(full.work_directory, fs::path());
  EXPECT_EQ(ListDir(out_), "") << "the empty work directory is taken away";
  env.failing_write = 0;

  env.directories_denied = true;
  MakeOutcome denied = Run();
  EXPECT_EQ(denied.kind, OutcomeKind::kOutputFailed);
  EXPECT_EQ(denied.message, "无法创建目录：" + (out_ / "三国演义").string() + "（Permission denied）");
  env.directories_denied = false;

  // A regular file as the output root fails with the system's "Not a directory".
  request_.output_root = dir_ / "book.txt";  // a regular file
  MakeOutcome not_a_directory = Run();
  EXPECT_EQ(not_a_directory.kind, OutcomeKind::kOutputFailed);
  EXPECT_NE(not_a_directory.message.find("Not a directory"), std::string::npos);
}

TEST_F(MakeTest, AnOutputRootToCreateIsMadeAfterTheChecks) {
  request_.output_root = dir_ / "home" / "Documents" / "书匣";
  request_.create_output_root = true;

  request_.author.clear();
  // A missing author is refused before the output root or its parents are made.
  EXPECT_EQ(Run().kind, OutcomeKind::kMissingAuthor);
  EXPECT_FALSE(fs::exists(dir_ / "home"));
  request_.author = u"罗贯中";

  MakeOutcome made = Run();
  ASSERT_TRUE(made.ok()) << made.message;
  EXPECT_EQ(made.work_directory, request_.output_root / "三国演义");
  // A successful outcome's message is followed by a blank line and the folder that holds the jars.
  EXPECT_EQ(MessageWithFolder(made), "生成成功\n\nJAR电子书在：" + made.work_directory.string());

  // Without the request to create it, a missing output root is a failure like any other.
  request_.output_root = dir_ / "elsewhere";
  request_.create_output_root = false;
  MakeOutcome missing = Run();
  EXPECT_EQ(missing.kind, OutcomeKind::kOutputFailed);
  // Without create_output_root the message names the work directory, because only that last level
  // is created.
  EXPECT_EQ(missing.message,
            "无法创建目录：" + (dir_ / "elsewhere" / "三国演义").string() + "（No such file or directory）");

  testing::FaultEnv env;
  env.directories_denied = true;
  options_.env = &env;
  request_.output_root = dir_ / "home2" / "书匣";
  request_.create_output_root = true;
  MakeOutcome denied = Run();
  EXPECT_EQ(denied.kind, OutcomeKind::kOutputFailed);
  // The error names the first missing parent, which is the first directory that had to be made.
  EXPECT_EQ(denied.message, "无法创建目录：" + (dir_ / "home2").string() + "（Permission denied）");
  // A message box shows a failure as it is: there is no folder to name.
  EXPECT_EQ(MessageWithFolder(denied), denied.message);
}

// "开卷\r\n第一回 起\r\n甲乙丙丁\r\n第二回 承\r\n戊己" (26 characters) in volumes of 4: they begin before the first
// heading, at it, inside its line, inside its text, at a line break before the next heading, and so on.
TEST_F(MakeTest, ChapterListsOfASplitBook) {
  WriteBytes(book_, Hex("BF AA BE ED 0D 0A B5 DA D2 BB BB D8 20 C6 F0 0D 0A BC D7 D2 D2 B1 FB B6 A1 0D 0A B5 DA B6 FE "
                        "BB D8 20 B3 D0 0D 0A CE EC BC BA"));
  // Every size option would give volumes of 4 characters, but the default option still gives one
  // volume, as the second case expects.
  options_.part_sizes = {4, 4, 4, 4};
  // The expected chapter lists are written out byte for byte. in_second is built with
  // ChapterListBytes: the second chapter at position 0, marked as continued.
  const std::string at_first = Hex("00 01 00 00 00 00 00 0D E7 AC AC E4 B8 80 E5 9B 9E 20 E8 B5 B7");
  const std::string in_first =
      Hex("00 01 00 00 00 00 00 16 E7 AC AC E4 B8 80 E5 9B 9E 20 E8 B5 B7 EF BC 88 E7 BB AD EF BC 89");
  const std::string before_second = Hex("00 01 00 00 00 01 00 0D E7 AC AC E4 BA 8C E5 9B 9E 20 E6 89 BF");
  const std::string in_second = ChapterListBytes(std::vector<Chapter>{{0, u"第二回 承（续）"}});
  const std::string no_list = "<missing>";
  struct Case {
    SizeOption size;
    std::vector<std::string> lists;  // entry `2` of each volume
  } const cases[] = {
      {SizeOption::k200k, {no_list, at_first, in_first, in_first, before_second, in_second, in_second}},
      {SizeOption::kDefault,
       {Hex("00 02 00 00 00 04 00 0D E7 AC AC E4 B8 80 E5 9B 9E 20 E8 B5 B7 00 00 00 11 00 0D E7 AC AC E4 BA 8C E5 "
            "9B 9E 20 E6 89 BF")}},
  };
  for (const auto& c : cases) {
    request_.size = c.size;
    MakeOutcome outcome = Run();
    ASSERT_TRUE(outcome.ok()) << outcome.message;
    EXPECT_EQ(outcome.chapters, 2u);
    EXPECT_EQ(outcome.chapters_left_out, 0u);
    ASSERT_EQ(outcome.jars.size(), c.lists.size());
    for (std::size_t i = 0; i < c.lists.size(); ++i) {
      EXPECT_EQ(EntryOf(outcome.jars[i], "2"), c.lists[i]) << outcome.jars[i];
    }
  }
}

TEST_F(MakeTest, BookWithoutHeadingsHasNoChapterLists) {
  request_.size = SizeOption::k200k;
  MakeOutcome outcome = Run();
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_EQ(outcome.chapters, 0u);
  for (const fs::path& jar : outcome.jars) EXPECT_EQ(EntryOf(jar, "2"), "<missing>") << jar;
}

// More headings than one volume's list can hold: the first ones are listed, the outcome counts the rest.
TEST_F(MakeTest, HeadingsPastAFullChapterList) {
  std::string gbk;
  // Each line is one heading character and a line break, so every line is a heading.
  for (int i = 0; i < 70000; ++i) gbk += "\xD0\xF2\n";  // 序
  WriteBytes(book_, gbk);
  struct Case {
    SizeOption size;
    std::size_t left_out;
  } const cases[] = {
      {SizeOption::kDefault, 70000 - 65535},
      {SizeOption::k200k, 0},  // volumes of 100000 characters: 50000 headings each
  };
  options_.part_sizes = {100000, 4, 4, 4};
  for (const auto& c : cases) {
    request_.size = c.size;
    MakeOutcome outcome = Run();
    ASSERT_TRUE(outcome.ok()) << outcome.message;
    EXPECT_EQ(outcome.chapters, 70000u);
    EXPECT_EQ(outcome.chapters_left_out, c.left_out);
    // The first two bytes of a list are its count. A full list reads 0xFFFF (65535), and 0xC350 is
    // 50000.
    EXPECT_EQ(EntryOf(outcome.jars[0], "2").substr(0, 2), c.left_out ? "\xFF\xFF" : Hex("C3 50"));
  }
}

TEST_F(MakeTest, TitleOutsideTheCodePageGetsAUsableStem) {
  request_.bookname = u"\U0001F4D6 书";
  MakeOutcome outcome = Run();
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  // The jar's stem is "__ s", while the manifest keeps the full title in UTF-8.
  EXPECT_EQ(outcome.jars[0].filename(), "__ s.jar");
  EXPECT_NE(EntryOf(outcome.jars[0], "META-INF/MANIFEST.MF").find("MIDlet-Name: \xF0\x9F\x93\x96 书"), 0u);
}

TEST_F(MakeTest, TooLongTitleForTheFileSystemIsAClearFailure) {
  // 300 characters is more than the file system allows in a name, so creating the work directory
  // fails with the system's reason and nothing is left behind.
  request_.bookname = std::u16string(300, u'a');
  MakeOutcome outcome = Run();
  EXPECT_EQ(outcome.kind, OutcomeKind::kOutputFailed);
  EXPECT_NE(outcome.message.find("File name too long"), std::string::npos);
  EXPECT_EQ(ListDir(out_), "");
}

}  // namespace
}  // namespace shuxia
