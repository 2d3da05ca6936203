// Books in every encoding through the Make operation, by the window's rule (kGbk) and with the encoding told from
// the bytes (kAuto): the outcome, what is on disk, and the volumes' text joined equal to the book's.
#include <gtest/gtest.h>

#include "base/utf.h"
#include "make/make.h"
#include "packaging/jad.h"
#include "packaging/volume_files.h"
#include "support/fault_env.h"
#include "support/iconv.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;
using testing::EntryOf;
using testing::Hex;
using testing::Iconv;
using testing::ListDir;
using testing::ReadBytes;
using testing::WriteBytes;

// Reads a test book from SHUXIA_TEST_DATA's books folder by file name, as raw bytes, so each case
// can hand Make exactly what a file holds.
std::string Data(const char* name) { return ReadBytes(std::string(SHUXIA_TEST_DATA "/books/") + name); }

class BooksTest : public ::testing::Test {
 protected:
  // Every test starts with an application folder holding the template y.dat, an empty output root,
  // and a request for 唐诗 by 佚名 read from book.txt. Make refuses without the template, so it is
  // written before any Make.
  void SetUp() override {
    fs::create_directory(app_);
    fs::create_directory(out_);
    WriteBytes(app_ / "y.dat", testing::MakeTemplate());
    request_.bookname = u"唐诗";
    request_.author = u"佚名";
    request_.filename = book_;
    request_.output_root = out_;
    request_.application_directory = app_;
    // Characters per volume for the size options in order: k200k takes 100 and k500k 200, as the
    // tests below count on.
    options_.part_sizes = {100, 200, 300, 400};
  }

  // The text of every volume, joined.
  static std::u16string Joined(const MakeOutcome& outcome) {
    // Entry "1" of each jar is that volume's text. Decoding the volumes in jar order and joining
    // them must give back the whole book, so a character lost or doubled at a cut shows up as a
    // mismatch.
    std::u16string joined;
    for (const fs::path& jar : outcome.jars) joined += testing::DecodePartText(EntryOf(jar, "1"));
    return joined;
  }

  // Declared before the paths so it is built first: members are initialized in declaration order,
  // and app_, out_ and book_ are made from it.
  testing::TempDir dir_;
  fs::path app_ = dir_ / "app";
  fs::path out_ = dir_ / "out";
  fs::path book_ = dir_ / "book.txt";
  MakeRequest request_;
  MakeOptions options_;
};

// Shorthand for the outcome every made case expects.
constexpr OutcomeKind kMade = OutcomeKind::kMade;

// One row per book: its bytes, the text it should decode to, the outcome under kGbk (the window's
// rule) and under kAuto, and the encoding kAuto should report.
struct BookCase {
  const char* name;
  std::string bytes;
  // Empty for rows that are refused, where no text is compared.
  std::string utf8;    // the text, when made
  OutcomeKind window;  // by the window's rule
  OutcomeKind automatic;
  // Only read when kAuto makes the book; refused rows put kAuto here.
  BookEncoding chosen;  // by kAuto, when made
};

// Builds every case from the same Tang poems, so that rows differ only in encoding and each made
// case compares against one of two UTF-8 texts.
std::vector<BookCase> Books() {
  const std::string simplified = Data("tang.utf8.txt");
  const std::string traditional = Data("tang-tw.utf8.txt");
  // Three characters added to the simplified text, so that the GB18030 row holds more than the
  // plain GBK text.
  const std::string four_byte = simplified + "㐀𠀀ༀ";
  // Both UTF-16 forms come from the simplified text, so they must decode back to it exactly.
  const std::string utf16le = Iconv(simplified, "UTF-8", "UTF-16LE");
  const std::string utf16be = Iconv(simplified, "UTF-8", "UTF-16BE");
  // The window's rule refuses any book that is not in the ANSI code page, so every UTF-8 and
  // UTF-16 row, with or without its mark, is refused under kGbk.
  const OutcomeKind not_ansi = OutcomeKind::kNotAnsi;
  // Big5 is made under both rules but is compared for equality only under kAuto. The binary bytes
  // are refused as not ANSI by the window and as undecodable by kAuto. A file holding only spaces,
  // line breaks, a tab and a two-byte GBK sequence counts as empty, like a zero-byte file.
  return {
      {"GBK", Data("tang.gbk.txt"), simplified, kMade, kMade, BookEncoding::kGbk},
      {"GBK, traditional", Data("tang-tw.gbk.txt"), traditional, kMade, kMade, BookEncoding::kGbk},
      {"four-byte GB18030", Iconv(four_byte, "UTF-8", "GB18030"), four_byte, kMade, kMade, BookEncoding::kGbk},
      {"ASCII", "Hello\r\n", "Hello\r\n", kMade, kMade, BookEncoding::kGbk},
      {"Big5", Data("tang-tw.big5.txt"), traditional, kMade, kMade, BookEncoding::kBig5},
      {"UTF-8", simplified, simplified, not_ansi, kMade, BookEncoding::kUtf8},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + simplified, simplified, not_ansi, kMade, BookEncoding::kUtf8},
      {"UTF-16LE", utf16le, simplified, not_ansi, kMade, BookEncoding::kUtf16Le},
      {"UTF-16LE with its mark", "\xFF\xFE" + utf16le, simplified, not_ansi, kMade, BookEncoding::kUtf16Le},
      {"UTF-16BE", utf16be, simplified, not_ansi, kMade, BookEncoding::kUtf16Be},
      {"UTF-16BE with its mark", "\xFE\xFF" + utf16be, simplified, not_ansi, kMade, BookEncoding::kUtf16Be},
      {"binary", Hex("7F 45 4C 46 02 01 01 00 00 00 00 00 00 00 00 00 03 00 3E 00"), "", not_ansi,
       OutcomeKind::kUndecodable, BookEncoding::kAuto},
      {"empty", "", "", OutcomeKind::kEmptyBook, OutcomeKind::kEmptyBook, BookEncoding::kAuto},
      {"blank", "  \r\n\t\xA1\xA1\r\n", "", OutcomeKind::kEmptyBook, OutcomeKind::kEmptyBook, BookEncoding::kAuto},
  };
}

TEST_F(BooksTest, EachEncodingByTheWindowsRuleAndByAuto) {
  // With 100 characters a volume, every poem book splits into several jars, so the joined-text
  // check covers the cuts between volumes.
  request_.size = SizeOption::k200k;  // volumes of 100 characters: the books split into several
  // Each book is run under both rules, one after the other, on the same book.txt, which is
  // rewritten before each Make.
  for (const BookCase& c : Books()) {
    for (BookEncoding asked : {BookEncoding::kGbk, BookEncoding::kAuto}) {
      // Labels any failure with the book and the rule, since one test body covers every row.
      SCOPED_TRACE(std::string(c.name) + (asked == BookEncoding::kGbk ? ", window" : ", auto"));
      WriteBytes(book_, c.bytes);
      request_.encoding = asked;
      const MakeOutcome outcome = Make(request_, options_);
      const OutcomeKind want = asked == BookEncoding::kGbk ? c.window : c.automatic;
      EXPECT_EQ(outcome.kind, want) << outcome.message;
      // A refusal is shown as a warning, yields no jars, and must remove any work directory it
      // made, so out_ stays empty.
      if (want != kMade) {
        EXPECT_EQ(outcome.style, MessageStyle::kWarning);
        EXPECT_TRUE(outcome.jars.empty());
        EXPECT_EQ(ListDir(out_), "") << "nothing left behind";
        continue;
      }
      // Stops here on failure, because the lines after it read the jars.
      ASSERT_TRUE(outcome.ok());
      EXPECT_EQ(outcome.message, "生成成功");
      // Under kGbk the outcome always reports kGbk, even for Big5 bytes. Under kAuto it reports
      // what was told from the bytes.
      EXPECT_EQ(outcome.encoding, asked == BookEncoding::kGbk ? BookEncoding::kGbk : c.chosen);
      // Big5 bytes read as GBK still make jars, but their text differs from the book's, so only
      // inequality is checked.
      if (c.chosen == BookEncoding::kBig5 && asked == BookEncoding::kGbk) {
        EXPECT_NE(TextToUtf8(Joined(outcome)), c.utf8) << "the window reads Big5 bytes as GBK, as ever";
      } else {
        EXPECT_EQ(TextToUtf8(Joined(outcome)), c.utf8);
      }
      // Removes this run's work directory. Otherwise the next Make for the same title would get a
      // longer name and the output root would not start clean.
      fs::remove_all(outcome.work_directory);
    }
  }
}

// Checks the exact Chinese message and English headline for an empty book, for UTF-8 bytes under
// the window's rule, and for bytes GB18030 cannot read.
TEST_F(BooksTest, MessagesOfTheNewRefusals) {
  struct Case {
    std::string bytes;
    BookEncoding asked;
    OutcomeKind kind;
    const char* message;
    const char* en;
  } cases[] = {
      {"", BookEncoding::kGbk, OutcomeKind::kEmptyBook, "TXT文件是空的", "the book is empty"},
      {"\xE4\xB8\xAD", BookEncoding::kGbk, OutcomeKind::kNotAnsi, "请把TXT转换为ANSI格式",
       "convert the book to ANSI (GBK) text"},
      {"a\x80", BookEncoding::kGb18030, OutcomeKind::kUndecodable,
       "无法解码TXT文件：{book}（tried GB18030 (bad byte at offset 1)）", "cannot decode the book"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    WriteBytes(book_, c.bytes);
    // With kGb18030 asked, nothing else is tried. In "a\x80" the byte at offset 1 is the failing
    // one, and the message names that offset.
    request_.encoding = c.asked;
    const MakeOutcome outcome = Make(request_, options_);
    std::string message = c.message;
    // The undecodable message names the book's path, so the "{book}" placeholder (6 characters,
    // hence the 6) is swapped for book_ before comparing.
    if (std::size_t at = message.find("{book}"); at != std::string::npos) message.replace(at, 6, book_.string());
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.message, message);
    EXPECT_EQ(outcome.headline.en, c.en);
    // Each refusal leaves the output root as it found it.
    EXPECT_EQ(ListDir(out_), "");
  }
}

// The book's bytes from the front end (standard input) in place of a file: the same decoding and checks, and
// the single volume's descriptor carries their size.
TEST_F(BooksTest, BookFromMemory) {
  // With the file name cleared and book_bytes set, Make takes the book from memory.
  request_.filename.clear();
  request_.encoding = BookEncoding::kAuto;
  // Big5 bytes, which kAuto must recognize from memory just as it does from a file.
  request_.book_bytes = Data("tang-tw.big5.txt");
  MakeOutcome outcome = Make(request_, options_);
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_EQ(outcome.encoding, BookEncoding::kBig5);
  EXPECT_EQ(TextToUtf8(Joined(outcome)), Data("tang-tw.utf8.txt"));
  // The volume descriptor (entry "0") carries the byte count of book_bytes as the book's size, and
  // 匿名 as the maker.
  EXPECT_EQ(EntryOf(outcome.jars[0], "0"),
            VolumeDescriptorBytes(u"唐诗", request_.book_bytes->size(), u"佚名", u"匿名").value());

  // An empty buffer is refused as an empty book, like an empty file.
  request_.book_bytes = "";
  outcome = Make(request_, options_);
  EXPECT_EQ(outcome.kind, OutcomeKind::kEmptyBook);
  // Only the first run's directory is there: the refused second run left nothing of its own.
  EXPECT_EQ(ListDir(out_), "唐诗");
}

// A book named on the command line: hidden files are books, and a missing book or one that is no regular file
// is told apart; the window's rule gives one message for all.
TEST_F(BooksTest, BookNamedExplicitly) {
  // A hidden file is a book when named outright, but not under the window's rule.
  WriteBytes(dir_ / ".hidden.txt", "hidden");
  // A directory whose name looks like a book.
  fs::create_directory(dir_ / "folder.txt");
  struct Case {
    fs::path book;
    OutcomeKind window;
    OutcomeKind named;
    std::string message;  // named
  } cases[] = {
      {dir_ / ".hidden.txt", OutcomeKind::kMissingSource, kMade, "生成成功"},
      {dir_ / "nope.txt", OutcomeKind::kMissingSource, OutcomeKind::kNoSuchBook,
       "找不到文件：" + (dir_ / "nope.txt").string()},
      {dir_ / "folder.txt", OutcomeKind::kMissingSource, OutcomeKind::kNotRegularBook,
       "不是普通文件：" + (dir_ / "folder.txt").string()},
      {"/dev/null", OutcomeKind::kMissingSource, OutcomeKind::kNotRegularBook, "不是普通文件：/dev/null"},
  };
  // Every path is tried twice: as the window would pass it, then as named on the command line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.book);
    request_.filename = c.book;
    // Under the window's rule, every one of these comes back as kMissingSource.
    request_.book_named_explicitly = false;
    EXPECT_EQ(Make(request_, options_).kind, c.window);
    // Named explicitly, a missing path and one that is not a regular file each get their own kind
    // and a message with the path.
    request_.book_named_explicitly = true;
    const MakeOutcome outcome = Make(request_, options_);
    EXPECT_EQ(outcome.kind, c.named);
    EXPECT_EQ(outcome.message, c.message);
    // Removes the work directory made for the hidden book, so each case starts from an empty
    // output root.
    fs::remove_all(outcome.work_directory);
  }
}

TEST_F(BooksTest, OutputRootIsMadeWithItsParentsWhenAsked) {
  WriteBytes(book_, "text");
  // A root three levels deep that does not exist. Without create_output_root, Make fails and
  // creates none of its parents.
  request_.output_root = dir_ / "a" / "b" / "c";
  MakeOutcome outcome = Make(request_, options_);
  EXPECT_EQ(outcome.kind, OutcomeKind::kOutputFailed);
  EXPECT_FALSE(fs::exists(dir_ / "a"));

  // Asked to create it, Make builds the whole chain and puts the work directory, named after the
  // title, inside it.
  request_.create_output_root = true;
  outcome = Make(request_, options_);
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_EQ(outcome.work_directory, dir_ / "a" / "b" / "c" / "唐诗");

  // A regular file where a parent directory must go makes creation fail, and the operating
  // system's reason is quoted in the message.
  WriteBytes(dir_ / "file", "x");  // a parent that is a file
  request_.output_root = dir_ / "file" / "c";
  outcome = Make(request_, options_);
  EXPECT_EQ(outcome.kind, OutcomeKind::kOutputFailed);
  EXPECT_EQ(outcome.message, "无法创建目录：" + (dir_ / "file" / "c").string() + "（Not a directory）");
}

// With `jad`, a descriptor beside each jar: the manifest's MIDlet attributes, the jar's name and exact size.
TEST_F(BooksTest, DescriptorsBesideTheJars) {
  WriteBytes(book_, Data("tang.gbk.txt"));
  request_.jad = true;
  // A title with a space, which the descriptor's name keeps as is but which must be
  // percent-encoded in the jar URL.
  request_.bookname = u"唐诗 三百";
  request_.size = SizeOption::k500k;  // 200 characters a volume
  MakeOutcome outcome = Make(request_, options_);
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  ASSERT_EQ(outcome.jads.size(), outcome.jars.size());
  // At least three volumes, so that the failure below strikes partway through the descriptors,
  // with one already written and one after it.
  ASSERT_GE(outcome.jars.size(), 3u);
  for (std::size_t i = 0; i < outcome.jars.size(); ++i) {
    const fs::path& jar = outcome.jars[i];
    // Each descriptor sits beside its jar, with the same name and a .jad extension.
    EXPECT_EQ(outcome.jads[i], fs::path(jar).replace_extension(".jad"));
    // Volumes are numbered from 1, and MIDlet-1 and MIDlet-Name both use the typed title with
    // _part_ and that number.
    const std::string name = "唐诗 三百_part_" + std::to_string(i + 1);
    // MIDlet-Jar-Size must equal the finished jar's size on disk, so a descriptor can only be
    // right once its jar is complete.
    EXPECT_EQ(ReadBytes(outcome.jads[i]),
              "MicroEdition-Configuration: CLDC-1.0\r\n"
              "MIDlet-Version: 1.06\r\n"
              "MIDlet-Vendor: Shuxia\r\n"
              "MicroEdition-Profile: MIDP-1.0\r\n"
              "MIDlet-1: " +
                  name +
                  ", , TomeView\r\n"
                  "MIDlet-Name: " +
                  name +
                  "\r\n"
                  "MIDlet-Info-URL: https://shuxia.test\r\n"
                  "MIDlet-Jar-URL: ts%20sb_part_" +
                  std::to_string(i + 1) +
                  ".jar\r\n"
                  "MIDlet-Jar-Size: " +
                  std::to_string(fs::file_size(jar)) + "\r\n");
  }

  // All or nothing: a descriptor that cannot be written takes every jar and descriptor with it.
  testing::FaultEnv env;
  options_.env = &env;
  // This counts writes with the jars first, then the descriptors. With 3 jars, write 5 is jar,
  // jar, jar, first descriptor, then the second descriptor.
  env.failing_write = static_cast<int>(outcome.jars.size()) + 2;  // the second descriptor
  // Clears the first run's output, so the check below sees only what the failing run leaves.
  fs::remove_all(out_), fs::create_directory(out_);
  outcome = Make(request_, options_);
  EXPECT_EQ(outcome.kind, OutcomeKind::kOutputFailed);
  // The failure message names the descriptor that could not be written.
  EXPECT_NE(outcome.message.find("_part_2.jad"), std::string::npos) << outcome.message;
  EXPECT_TRUE(outcome.jads.empty());
  // Jars and the descriptor written before the failure are all removed.
  EXPECT_EQ(ListDir(out_), "");
}

// JadBytes keeps only the MIDlet- and MicroEdition- attributes of a manifest, in their order. It
// joins a continuation line that begins with a space ("a" + "lpha"), takes \n or \r\n line ends
// and an unterminated last line, and replaces the manifest's own MIDlet-Jar-Size with the given
// size after the jar URL.
TEST(Jad, ComposedFromAnyManifest) {
  EXPECT_EQ(
      JadBytes("Manifest-Version: 1.0\nMIDlet-Name: a\n lpha\r\nCreated-By: x\r\nMIDlet-Jar-Size: 9\r\n"
               "MicroEdition-Profile: MIDP-1.0",
               "a.jar", 1234),
      "MIDlet-Name: alpha\r\nMicroEdition-Profile: MIDP-1.0\r\nMIDlet-Jar-URL: a.jar\r\nMIDlet-Jar-Size: 1234\r\n");
  // Space and % are escaped, while _, -, . and ~ are kept as they are.
  EXPECT_EQ(JarUrl("a b%c_d-e.f~g.jar"), "a%20b%25c_d-e.f~g.jar");
  // A non-ASCII name is escaped byte by byte over its UTF-8 form, each byte as %XX in uppercase
  // hex.
  EXPECT_EQ(JarUrl("书.jar"), "%E4%B9%A6.jar");
}

}  // namespace
}  // namespace shuxia
