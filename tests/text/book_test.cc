#include "text/book.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/fault_env.h"
#include "support/temp_dir.h"

namespace shuxia {
namespace {

using testing::Hex;
using testing::TempDir;
using testing::WriteBytes;

TEST(InputFileText, RefusesOnlyTheTwoMarks) {
  struct Case {
    const char* bytes;
    bool refused;
    std::u16string text;  // when loaded
  } cases[] = {
      {"EF BB BF", true, u""},
      {"EF BB BF 41 42", true, u""},
      {"FF FE 41", true, u""},
      {"FF FE 00 00", true, u""},     // UTF-32LE starts the same way
      {"FE FF 00 41", false, std::u16string(u"\uFFFD\uF8F5\0A", 4)},  // big-endian UTF-16 decodes as ANSI
      {"EF BB", false, u"锘"},  // one or two bytes are never refused
      {"FF FE", false, u"\uF8F5\uFFFD"},
      {"EF BB BE", false, u"锘\uFFFD"},
      {"FF FF 41", false, u"\uF8F5\uF8F5A"},
      {"C8 FD B9 FA", false, u"三国"},
      {"65 72 72 6F 72", false, u"error"},  // a book whose text is "error" is a book
      {"", false, u""},                     // an empty book is the empty text
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteBytes(dir / "book.txt", Hex(c.bytes));
    Book book = InputFileText(dir / "book.txt");
    if (c.refused) {
      EXPECT_EQ(book.status.kind(), ErrorKind::kByteOrderMark) << c.bytes;
      EXPECT_TRUE(book.text.empty());
    } else {
      EXPECT_TRUE(book.status.ok()) << c.bytes << ": " << book.status.ToString();
      EXPECT_EQ(book.size_in_bytes, Hex(c.bytes).size());
      EXPECT_EQ(book.text, c.text) << c.bytes;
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

TEST(InputFileText, LeavesTheFileFreeAfterARefusal) {
  TempDir dir;
  WriteBytes(dir / "b.txt", Hex("EF BB BF 41"));
  EXPECT_EQ(InputFileText(dir / "b.txt").status.kind(), ErrorKind::kByteOrderMark);
  std::filesystem::remove(dir / "b.txt");
  WriteBytes(dir / "b.txt", "A");
  EXPECT_EQ(InputFileText(dir / "b.txt").text, u"A");
}

}  // namespace
}  // namespace shuxia
