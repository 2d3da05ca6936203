/*
 * Builds jars from a book's text through BuildVolume and makejar and reads them back with libzip:
 * entry 1 holds the part text, 0 the descriptor, META-INF/MANIFEST.MF the manifest and 3 the link
 * to the next volume. The cases cover slicing into numbered volumes, the exact link bytes, and
 * failures that leave the output directory empty, on one and two threads.
 */
#include "packaging/volume.h"

#include <gtest/gtest.h>

#include <thread>

#include "packaging/part_text.h"
#include "packaging/volume_files.h"
#include "packaging/volumes.h"
#include "support/fault_env.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;
using testing::Hex;
using testing::ListDir;
using testing::ReadBytes;
using testing::ReadEntries;

using testing::DecodePartText;
using testing::EntryOf;

// Each test gets a fresh directory as the book's output path, the stem sg for jar names, the
// titles 三国, and a template jar built in memory by MakeTemplate.
class VolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book_.pathlood = dir_.path();
    book_.bn = u"sg";
    book_.an = u"三国";
    book_.bookname = u"三国";
    book_.author = u"罗贯中";
    book_.maker = u"匿名";
  }
  testing::TempDir dir_;
  VolumeBook book_;
  JarTemplate y_dat_ = JarTemplate::FromBytes(testing::MakeTemplate(), "y.dat").value();
};

TEST_F(VolumeTest, SingleVolumeCarriesTheSourceSize) {
  Result<fs::path> jar = BuildVolume(u"天下大势", 8, book_, VolumeSelector{}, y_dat_);
  ASSERT_TRUE(jar.ok()) << jar.status().ToString();
  EXPECT_EQ(jar.value(), dir_ / "sg.jar");
  EXPECT_EQ(ListDir(dir_.path()), "sg.jar");  // no loose files, no temporary names
  EXPECT_EQ(EntryOf(jar.value(), "1"), PartTextBytes(u"天下大势"));
  EXPECT_EQ(EntryOf(jar.value(), "0"), VolumeDescriptorBytes(u"三国", 8, u"罗贯中", u"匿名").value());
  EXPECT_EQ(EntryOf(jar.value(), "META-INF/MANIFEST.MF"), VolumeManifestBytes(u"三国"));
  EXPECT_EQ(EntryOf(jar.value(), "3"), Hex("00 01 00 01 00 00"));  // volume 1 of 1, no next volume
}

TEST_F(VolumeTest, SlicesIntoNumberedVolumes) {
  struct Case {
    std::u16string text;
    std::int32_t en;
    std::vector<std::u16string> volumes;
  } cases[] = {
      {u"", 3, {u""}},                                  // an empty text is one empty volume
      {u"ab", 3, {u"ab"}},                              // shorter than a part: still numbered
      {u"abcdef", 3, {u"abc", u"def"}},                 // exactly two parts
      {u"abcdefg", 3, {u"abc", u"def", u"g"}},          // one more character: a third volume
      {u"abcdefghijk", 1, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k"}},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    book_.pathlood = dir.path();
    for (unsigned threads : {1u, 2u}) {
      MakejarOptions options;
      options.threads = threads;
      // The size passed in is the character count; in the descriptor checked below each volume
      // carries its part's encoded byte count instead.
      auto l = static_cast<std::int64_t>(c.text.size());
      Result<std::vector<fs::path>> jars = makejar(c.text, l, c.en, book_, y_dat_, Env::Default(), options);
      ASSERT_TRUE(jars.ok()) << jars.status().ToString();
      ASSERT_EQ(jars.value().size(), c.volumes.size());
      for (std::size_t i = 0; i < c.volumes.size(); ++i) {
        const std::u16string suffix = VolumeSuffix(static_cast<int>(i + 1));
        const fs::path& jar = jars.value()[i];
        EXPECT_EQ(jar, dir / ("sg" + std::string(suffix.begin(), suffix.end()) + ".jar"));
        std::string part_text = EntryOf(jar, "1");
        EXPECT_EQ(DecodePartText(part_text), c.volumes[i]);
        EXPECT_EQ(EntryOf(jar, "0"),
                  VolumeDescriptorBytes(u"三国" + suffix, part_text.size(), u"罗贯中", u"匿名").value());
        EXPECT_EQ(EntryOf(jar, "META-INF/MANIFEST.MF"), VolumeManifestBytes(u"三国" + suffix));
        const std::string link = EntryOf(jar, "3");
        ASSERT_GE(link.size(), 6u);
        // Number and count each take two bytes with a zero high byte, which holds only while both
        // stay under 256, as in every case here.
        EXPECT_EQ(link.substr(0, 4),
                  Hex("00") + static_cast<char>(i + 1) + Hex("00") + static_cast<char>(c.volumes.size()));
        EXPECT_EQ(link.size() == 6, i + 1 == c.volumes.size()) << "only the last volume names no next one";
      }
    }
  }
}

// Entry 3 as DataOutputStream writes it: number, count, writeUTF of the next jar's name (a stem beyond U+FFFF
// as two three-byte surrogates).
TEST_F(VolumeTest, EachVolumeNamesTheNext) {
  book_.bn = u"书\U0001F600";
  // Five characters at two per part give three volumes: ab, cd and e.
  Result<std::vector<fs::path>> jars = makejar(u"abcde", 5, 2, book_, y_dat_);
  ASSERT_TRUE(jars.ok()) << jars.status().ToString();
  ASSERT_EQ(jars.value().size(), 3u);
  const std::string name_utf = "E4 B9 A6 ED A0 BD ED B8 80 5F 70 61 72 74 5F";  // 书😀_part_
  // The name length 0x14 = 20 is the fifteen bytes of name_utf plus the five bytes that follow it.
  EXPECT_EQ(EntryOf(jars.value()[0], "3"), Hex("00 01 00 03 00 14 " + name_utf + " 32 2E 6A 61 72"));
  EXPECT_EQ(EntryOf(jars.value()[1], "3"), Hex("00 02 00 03 00 14 " + name_utf + " 33 2E 6A 61 72"));
  EXPECT_EQ(EntryOf(jars.value()[2], "3"), Hex("00 03 00 03 00 00"));
  // The link entry must come last in the central directory, after the template's entries and the
  // other three.
  EXPECT_EQ(ReadEntries(ReadBytes(jars.value()[0])).back().first, "3");  // after the template's and our others
}

TEST_F(VolumeTest, VolumeTenFollowsNine) {
  EXPECT_EQ(VolumeSuffix(9), u"_part_9");
  EXPECT_EQ(VolumeSuffix(10), u"_part_10");
  EXPECT_EQ(VolumeSuffix(0), u"");
}

TEST_F(VolumeTest, AFailedVolumeLeavesNoJarAtAll) {
  for (unsigned threads : {1u, 2u}) {
    testing::TempDir dir;
    book_.pathlood = dir.path();
    testing::FaultEnv env;
    // Ten characters at two per part make five volumes; the write counter is atomic, so exactly
    // one write fails whatever the thread order, and any jar already written must be gone for
    // ListDir to return an empty string.
    env.failing_write = 3;  // the disk gives out on the third volume
    MakejarOptions options;
    options.threads = threads;
    Result<std::vector<fs::path>> jars = makejar(u"abcdefghij", 10, 2, book_, y_dat_, env, options);
    EXPECT_EQ(jars.status().kind(), ErrorKind::kWrite);
    // This is the system's text for EIO, which FaultEnv returns on the failing write.
    EXPECT_EQ(jars.status().reason(), "Input/output error");
    EXPECT_EQ(ListDir(dir.path()), "") << threads;
  }
}

TEST_F(VolumeTest, ReportsProgressOnTheCallingThread) {
  std::vector<std::pair<int, int>> seen;
  MakejarOptions options;
  options.threads = 2;
  const auto caller = std::this_thread::get_id();
  // Even with two worker threads, every call must arrive on the thread that called makejar.
  options.progress = [&](int done, int all) {
    EXPECT_TRUE(std::this_thread::get_id() == caller);
    seen.emplace_back(done, all);
  };
  ASSERT_TRUE(makejar(u"abcdefg", 7, 2, book_, y_dat_, Env::Default(), options).ok());
  ASSERT_FALSE(seen.empty());
  // Seven characters at two per part give four volumes, so the last report is four of four.
  EXPECT_EQ(seen.back(), std::make_pair(4, 4));
}

}  // namespace
}  // namespace shuxia
