#include "text/book.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/fault_env.h"
#include "support/temp_dir.h"

namespace shuxia {
namespace {

using testing::Hex;
using testing::TempDir;
using testing::WriteBytes;

// The window's rule: code page 936 text is loaded (four-byte GB18030 sequences included, bad bytes as U+FFFD);
// what is plainly Unicode or binary is refused, and so is a book with nothing in it.
TEST(InputFileText, LoadsCodePage936AndRefusesWhatIsNot) {
  struct Case {
    const char* bytes;
    ErrorKind refused;    // kNone: loaded
    std::u16string text;  // when loaded
    const char* reason = "";  // when refused
  } cases[] = {
      {"EF BB BF", ErrorKind::kWrongEncoding, u"", "starts with a UTF-8 byte-order mark"},
      {"EF BB BF 41 42", ErrorKind::kWrongEncoding, u"", "starts with a UTF-8 byte-order mark"},
      {"FF FE 41", ErrorKind::kWrongEncoding, u"", "starts with a UTF-16 byte-order mark"},
      {"FF FE 00 00", ErrorKind::kWrongEncoding, u"", "starts with a UTF-16 byte-order mark"},  // UTF-32LE too
      {"FF FE", ErrorKind::kWrongEncoding, u"", "starts with a UTF-16 byte-order mark"},        // the mark alone
      {"FE FF 00 41", ErrorKind::kWrongEncoding, u"", "starts with a UTF-16 byte-order mark"},
      {"41 00 42 00 0D 00 0A 00", ErrorKind::kWrongEncoding, u"", "UTF-16 text"},
      {"00 41 00 42", ErrorKind::kWrongEncoding, u"", "UTF-16 text"},
      {"2D 4E 87 65 0D 00 0A 00", ErrorKind::kWrongEncoding, u"", "UTF-16 text"},  // 中文, CR LF
      {"41 00 42", ErrorKind::kWrongEncoding, u"", "holds NUL bytes"},
      {"7F 45 4C 46 02 01 01 00", ErrorKind::kWrongEncoding, u"", "holds NUL bytes"},  // an executable's start
      {"E4 B8 AD E6 96 87", ErrorKind::kWrongEncoding, u"", "UTF-8 text"},             // 中文
      {"EF BB BE", ErrorKind::kWrongEncoding, u"", "UTF-8 text"},                      // valid UTF-8, though no mark
      {"", ErrorKind::kEmpty, u""},
      {"20 0D 0A 09 A1 A1 0D 0A", ErrorKind::kEmpty, u""},  // blanks, an ideographic space, line breaks
      {"EF BB", ErrorKind::kNone, u"锘"},                       // one or two bytes of a mark are text
      {"FF FF 41", ErrorKind::kNone, u"\uF8F5\uF8F5A"},
      {"C8 FD B9 FA", ErrorKind::kNone, u"三国"},
      {"C8 FD 01", ErrorKind::kNone, u"三\x01"},                            // the window's rule takes what 936 decodes
      {"65 72 72 6F 72", ErrorKind::kNone, u"error"},                       // a book whose text is "error" is a book
      {"80 A2 E3", ErrorKind::kNone, u"€\uE76C"},                           // 936's own codes, not GB18030's
      {"81 39 EE 39 95 32 82 36 81 32 E8 34", ErrorKind::kNone, u"㐀𠀀ༀ"},  // four-byte GB18030
      {"C8 FD 81 30 81 30 C8", ErrorKind::kNone, u"三\u0080\uFFFD"},
      {"81 39 81", ErrorKind::kNone, u"\uFFFD9\uFFFD"},  // cut short: 936's substitutes, as always
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteBytes(dir / "book.txt", Hex(c.bytes));
    Book book = InputFileText(dir / "book.txt");
    EXPECT_EQ(book.status.kind(), c.refused) << book.status.ToString();
    if (c.refused != ErrorKind::kNone) {
      EXPECT_EQ(book.status.reason(), c.reason);
      EXPECT_EQ(book.status.path(), dir / "book.txt");
      EXPECT_TRUE(book.text.empty());
    } else {
      EXPECT_EQ(book.size_in_bytes, Hex(c.bytes).size());
      EXPECT_EQ(book.text, c.text);
      EXPECT_EQ(book.encoding, Encoding::kGbk);
    }
  }
}

// `auto` and the encodings named on the command line, on short books that show each rule.
TEST(DecodeBook, ChoosesOrRefusesByTheBytes) {
  const std::u16string kZhongWen = u"中文\r\n";
  struct Case {
    const char* name;
    Encoding asked;
    const char* bytes;
    Encoding chosen;                // when decoded
    std::u16string text;            // when decoded
    const char* refusal = nullptr;  // the kind and reason when refused
  } cases[] = {
      {"UTF-8 mark", Encoding::kAuto, "EF BB BF E4 B8 AD E6 96 87 0D 0A", Encoding::kUtf8, kZhongWen},
      {"UTF-8", Encoding::kAuto, "E4 B8 AD E6 96 87 0D 0A", Encoding::kUtf8, kZhongWen},
      {"UTF-16LE mark", Encoding::kAuto, "FF FE 2D 4E 87 65 0D 00 0A 00", Encoding::kUtf16Le, kZhongWen},
      {"UTF-16BE mark", Encoding::kAuto, "FE FF 4E 2D 65 87 00 0D 00 0A", Encoding::kUtf16Be, kZhongWen},
      {"UTF-16LE", Encoding::kAuto, "2D 4E 87 65 0D 00 0A 00", Encoding::kUtf16Le, kZhongWen},
      {"UTF-16BE", Encoding::kAuto, "4E 2D 65 87 00 0D 00 0A", Encoding::kUtf16Be, kZhongWen},
      // 一 (U+4E00) and the ideographic space put NULs on the other side: the line breaks decide.
      {"UTF-16LE, 一　一", Encoding::kAuto, "00 4E 00 30 00 4E 0D 00 0A 00", Encoding::kUtf16Le, u"一　一\r\n"},
      {"UTF-16BE, 一　一", Encoding::kAuto, "4E 00 30 00 4E 00 00 0D 00 0A", Encoding::kUtf16Be, u"一　一\r\n"},
      {"ASCII is GBK", Encoding::kAuto, "68 69 0A", Encoding::kGbk, u"hi\n"},
      {"escape and DOS's end-of-file mark are text", Encoding::kAuto, "1B 5B 6D 61 0C 1A", Encoding::kGbk,
       u"\x1B[ma\f\x1A"},
      {"another control is not", Encoding::kAuto, "D6 D0 01", Encoding::kAuto, u"",
       "tried UTF-8 (bad byte at offset 0), GBK (bad byte at offset 2)"},
      {"GBK", Encoding::kAuto, "D6 D0 CE C4 0D 0A", Encoding::kGbk, kZhongWen},
      {"four-byte GB18030", Encoding::kAuto, "81 39 EE 39 D6 D0", Encoding::kGbk, u"㐀中"},
      {"UTF-8 mark, nothing else", Encoding::kAuto, "EF BB BF", Encoding::kUtf8, u"", "kEmptyBook"},
      {"UTF-16 of blanks", Encoding::kAuto, "FF FE 20 00 00 30", Encoding::kUtf16Le, u"", "kEmptyBook"},
      {"binary", Encoding::kAuto, "7F 45 4C 46 02 01 01 00", Encoding::kAuto, u"",
       "tried UTF-16LE (bad byte at offset 6), GBK (bad byte at offset 4)"},
      {"marked UTF-8 that is not", Encoding::kAuto, "EF BB BF D6 D0", Encoding::kAuto, u"",
       "tried UTF-8 (bad byte at offset 3)"},
      {"UTF-32LE", Encoding::kAuto, "FF FE 00 00 41 00 00 00", Encoding::kAuto, u"",
       "tried UTF-16LE (bad byte at offset 2)"},
      // A GBK book cut in the middle of a character is no clean GBK; Big5 is not tried on what is not Big5.
      {"cut GBK", Encoding::kAuto, "80 D6 D0 CE", Encoding::kAuto, u"",
       "tried UTF-8 (bad byte at offset 0), GBK (bad byte at offset 3)"},
      // Named encodings: their own mark is skipped, and they must decode cleanly.
      {"utf-8 with its mark", Encoding::kUtf8, "EF BB BF 61", Encoding::kUtf8, u"a"},
      {"utf-8, overlong", Encoding::kUtf8, "61 C0 AF", Encoding::kAuto, u"", "tried UTF-8 (bad byte at offset 1)"},
      {"utf-8, a surrogate", Encoding::kUtf8, "61 ED A0 80", Encoding::kAuto, u"",
       "tried UTF-8 (bad byte at offset 1)"},
      {"utf-16le", Encoding::kUtf16Le, "3D D8 00 DE 61 00", Encoding::kUtf16Le, u"\U0001F600a"},
      {"utf-16le, the other mark", Encoding::kUtf16Le, "FE FF 61 00", Encoding::kAuto, u"",
       "tried UTF-16LE (bad byte at offset 0)"},
      {"utf-16le, a lone surrogate", Encoding::kUtf16Le, "61 00 3D D8 61 00", Encoding::kAuto, u"",
       "tried UTF-16LE (bad byte at offset 2)"},
      {"utf-16be, odd length", Encoding::kUtf16Be, "00 61 00", Encoding::kAuto, u"",
       "tried UTF-16BE (bad byte at offset 2)"},
      {"gb18030", Encoding::kGb18030, "A2 E3 81 30 81 30", Encoding::kGb18030, u"€\u0080"},
      {"gb18030, 0x80", Encoding::kGb18030, "61 80", Encoding::kAuto, u"", "tried GB18030 (bad byte at offset 1)"},
      {"big5", Encoding::kBig5, "A4 A4 A4 E5", Encoding::kBig5, u"中文"},
      {"big5, a GBK trail byte that Big5 lacks", Encoding::kBig5, "61 C8 80", Encoding::kAuto, u"",
       "tried Big5 (bad byte at offset 1)"},
      {"gbk named on the command line is the window's rule", Encoding::kGbk, "E4 B8 AD", Encoding::kAuto, u"",
       "UTF-8 text"},
      {"a NUL in big5", Encoding::kBig5, "61 00 62", Encoding::kAuto, u"", "tried Big5 (bad byte at offset 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Book book = DecodeBook(Hex(c.bytes), c.asked, "b.txt");
    EXPECT_EQ(book.size_in_bytes, Hex(c.bytes).size());
    if (c.refusal == nullptr) {
      ASSERT_TRUE(book.status.ok()) << book.status.ToString();
      EXPECT_EQ(book.encoding, c.chosen);
      EXPECT_EQ(book.text, c.text);
    } else if (std::string_view(c.refusal) == "kEmptyBook") {
      EXPECT_EQ(book.status.kind(), ErrorKind::kEmpty);
      EXPECT_TRUE(book.text.empty());
    } else {
      EXPECT_NE(book.status.kind(), ErrorKind::kNone);
      EXPECT_EQ(book.status.reason(), c.refusal);
      EXPECT_EQ(book.status.path(), "b.txt");
      EXPECT_TRUE(book.text.empty());
    }
  }
}

TEST(InputFileText, ReportsWhatCouldNotBeReadWithPathAndReason) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  testing::FaultEnv env;
  env.unreadable = dir / "locked.txt";
  WriteBytes(dir / "locked.txt", "abc");

  struct Case {
    std::filesystem::path path;
    ErrorKind kind;
    std::string reason;
  } cases[] = {
      {dir / "missing.txt", ErrorKind::kRead, "No such file or directory"},
      {dir.path(), ErrorKind::kNotRegularFile, "Is a directory"},
      {dir / "fifo", ErrorKind::kNotRegularFile, "not a regular file"},  // refused, never waited on
      {"/dev/zero", ErrorKind::kNotRegularFile, "not a regular file"},
      {dir / "locked.txt", ErrorKind::kRead, "Permission denied"},
  };
  for (const auto& c : cases) {
    Book book = InputFileText(c.path, env);
    EXPECT_EQ(book.status.kind(), c.kind) << c.path;
    EXPECT_EQ(book.status.path(), c.path);
    EXPECT_EQ(book.status.reason(), c.reason);
  }
}

TEST(InputFileText, RefusesTwoGibibytesBeforeReading) {
  TempDir dir;
  int fd = ::open((dir / "huge.txt").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxBookBytes)), 0);  // sparse: no disk used
  ::close(fd);
  Book book = InputFileText(dir / "huge.txt");
  EXPECT_EQ(book.status.kind(), ErrorKind::kTooLarge);
  EXPECT_TRUE(book.text.empty());
}

// The process's open file descriptors, as the kernel lists them.
std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A book refused for what it holds, and one refused for its size, is closed again: nothing keeps it open.
TEST(InputFileText, ClosesTheBookItRefuses) {
  TempDir dir;
  WriteBytes(dir / "b.txt", Hex("EF BB BF 41"));
  const std::size_t before = OpenDescriptors();
  EXPECT_EQ(InputFileText(dir / "b.txt").status.kind(), ErrorKind::kWrongEncoding);
  EXPECT_EQ(OpenDescriptors(), before);
  std::string bytes;
  EXPECT_EQ(Env::Default().ReadFile(dir / "b.txt", 2, &bytes).kind(), ErrorKind::kTooLarge);
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace shuxia
