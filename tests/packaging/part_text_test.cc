/*
 * Tests turning book text into a volume's part text: SliceText picks characters by a 1-based start
 * and a count, and PartTextBytes encodes them as UTF-16LE behind a byte-order mark with one CRLF
 * appended. CSV2UNICODE reads a book file, slices it and writes the result over the target,
 * replacing it whole, and on failure leaves the target as it was or absent.
 */
#include "packaging/part_text.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace shuxia {
namespace {

using testing::Hex;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(SliceText, CountsCharactersFromOne) {
  struct Case {
    std::u16string_view text;
    std::int64_t s, e;
    std::u16string_view slice;
  } cases[] = {
      {u"abcd", 0, 0, u"abcd"},  // both zero: the whole text
      {u"abcd", 1, 2, u"ab"},
      {u"abcd", 3, 5, u"cd"},    // cut at the end
      {u"abcd", 4, 1, u"d"},
      {u"abcd", 5, 1, u""},      // beyond the end
      {u"abcd", 1, 0, u""},      // one zero alone is not "whole"
      {u"abcd", 0, 2, u"ab"},
      {u"abcd", -3, 2, u"ab"},
      {u"abcd", 2, -1, u""},
      {u"三国演义", 2, 2, u"国演"},
      {u"", 1, 170000, u""},
  };
  // Start counts from 1 and the second number is a length: (4, 1) gives "d"; a start of zero or
  // below acts as 1 unless both are zero, which means the whole text, and a zero or negative
  // length gives nothing.
  for (const auto& c : cases) EXPECT_EQ(SliceText(c.text, c.s, c.e), c.slice) << c.s << "," << c.e;
}

TEST(PartTextBytes, MarkUnitsAndOneLineBreak) {
  EXPECT_EQ(PartTextBytes(u"ab"), Hex("FF FE 61 00 62 00 0D 00 0A 00"));
  EXPECT_EQ(PartTextBytes(u""), Hex("FF FE 0D 00 0A 00"));
  // A text already ending in CRLF still gets another, so the break is added once whatever the text
  // ends with.
  EXPECT_EQ(PartTextBytes(u"书\r\n"), Hex("FF FE 66 4E 0D 00 0A 00 0D 00 0A 00"));
}

class Csv2Unicode : public ::testing::Test {
 protected:
  TempDir dir_;
  std::filesystem::path book_ = dir_ / "book.txt";
  std::filesystem::path target_ = dir_ / "1";
};

TEST_F(Csv2Unicode, WritesTheSliceOverALongerFile) {
  WriteBytes(book_, Hex("C8 FD B9 FA D1 DD D2 E5"));  // 三国演义
  WriteBytes(target_, std::string(100, 'x'));
  // Start 2, length 2 picks the second and third characters.
  ASSERT_TRUE(CSV2UNICODE(book_, target_, 2, 2).ok());
  EXPECT_EQ(ReadBytes(target_), Hex("FF FE FD 56 14 6F 0D 00 0A 00"));  // 国演
  // Only the target and the book remain: the target was replaced whole, from 100 bytes to 10, and
  // nothing else was left beside it.
  EXPECT_EQ(testing::ListDir(dir_.path()), "1 book.txt");
}

TEST_F(Csv2Unicode, RefusedBookLeavesTheTargetAsItWas) {
  WriteBytes(book_, Hex("FF FE 41 00"));
  WriteBytes(target_, "earlier");
  EXPECT_EQ(CSV2UNICODE(book_, target_, 0, 0).kind(), ErrorKind::kWrongEncoding);
  EXPECT_EQ(ReadBytes(target_), "earlier");
}

TEST_F(Csv2Unicode, TargetThatCannotBeWrittenIsAnErrorAndLeavesNoFile) {
  WriteBytes(book_, "ab");
  WriteBytes(dir_ / "file", "not a directory");
  // The target's parent is a regular file, so the write fails with the system's message for that.
  Status status = CSV2UNICODE(book_, dir_ / "file" / "1", 0, 0);
  EXPECT_EQ(status.kind(), ErrorKind::kWrite);
  EXPECT_EQ(status.path(), dir_ / "file" / "1");
  EXPECT_EQ(status.reason(), "Not a directory");
  EXPECT_EQ(testing::ListDir(dir_.path()), "book.txt file");
}

}  // namespace
}  // namespace shuxia
