#include "packaging/jar.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia {
namespace {

using testing::ReadEntries;
using testing::ReadLocalHeaders;

bool UnzipTestPasses(const std::string& jar) {
  testing::TempDir dir;
  testing::WriteBytes(dir / "v.jar", jar);
  std::string command = "unzip -tqq '" + (dir / "v.jar").string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST(AssembleJar, ReplacesInPlaceAppendsAndKeepsTheRest) {
  JarTemplate y_dat = JarTemplate::FromBytes(testing::MakeTemplate(), "y.dat").value();
  const JarEntry entries[] = {{"META-INF/MANIFEST.MF", "new manifest"}, {"0", "zero"}, {"1", "one"}};
  Result<std::string> jar = AssembleJar(y_dat, entries);
  ASSERT_TRUE(jar.ok()) << jar.status().ToString();

  auto before = ReadEntries(y_dat.bytes());
  auto after = ReadEntries(jar.value());
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0], std::make_pair(std::string("META-INF/MANIFEST.MF"), std::string("new manifest")));
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(after[3].first, "0");
  EXPECT_EQ(after[4], std::make_pair(std::string("1"), std::string("one")));
  EXPECT_TRUE(UnzipTestPasses(jar.value()));
}

// Old installers read sizes and CRC from the local headers and choke on data descriptors and extra fields.
TEST(AssembleJar, LocalHeadersOldInstallersAccept) {
  JarTemplate y_dat = JarTemplate::FromBytes(testing::MakeTemplate(), "y.dat").value();
  std::string text(100000, 'a');
  const JarEntry entries[] = {{"META-INF/MANIFEST.MF", "m"}, {"0", "zero"}, {"1", text}};
  std::string jar = AssembleJar(y_dat, entries).value();
  auto headers = ReadLocalHeaders(jar);
  ASSERT_EQ(headers.size(), 5u);
  EXPECT_EQ(headers[0].name, "META-INF/MANIFEST.MF");
  for (const auto& h : headers) {
    EXPECT_EQ(h.flags & 0x0808, 0) << h.name;  // no data descriptor, no UTF-8 flag
    EXPECT_EQ(h.extra_length, 0) << h.name;
    EXPECT_NE(h.crc, 0u) << h.name;
  }
  EXPECT_EQ(headers[4].method, 8);  // deflated
  EXPECT_EQ(headers[4].size, 100000u);
  EXPECT_LT(headers[4].compressed_size, 1000u);
  EXPECT_EQ(jar.find("PK\x06\x06"), std::string::npos);  // no zip64 record
}

// Our entries hold libdeflate's stream at the level asked for, copied by libzip as it is.
TEST(AssembleJar, EntriesHoldTheStreamOfTheirLevel) {
  JarTemplate y_dat = JarTemplate::FromBytes(testing::MakeTemplate(), "y.dat").value();
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "第" + std::to_string(i * 7919 % 1000) + "回 ";
  const JarEntry entries[] = {{"META-INF/MANIFEST.MF", "m"}, {"1", text}};
  for (int level : {1, 6, 10, 12}) {
    SCOPED_TRACE(level);
    const std::string jar = AssembleJar(y_dat, entries, level).value();
    const DeflatedData expected = Deflater::Create(level).value().Deflate(text);
    auto headers = ReadLocalHeaders(jar);
    ASSERT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers[3].name, "1");
    EXPECT_EQ(headers[3].method, 8);
    EXPECT_EQ(headers[3].compressed_size, expected.stream.size());
    EXPECT_EQ(headers[3].crc, expected.crc32);
    EXPECT_NE(jar.find(expected.stream), std::string::npos);
    EXPECT_EQ(ReadEntries(jar)[3].second, text);
    EXPECT_TRUE(UnzipTestPasses(jar));
  }
}

// The same inputs make the same jar on any machine at any hour: nothing of the clock, the host or chance goes in
// (zip times have a resolution of two seconds, so two jars made a moment apart could not show it). With
// SHUXIA_UPDATE_GOLDEN=1 the test writes the golden file instead.
TEST(AssembleJar, SameInputsSameBytesAsTheGoldenJar) {
  JarTemplate y_dat = JarTemplate::FromBytes(testing::MakeTemplate(), "y.dat").value();
  const JarEntry entries[] = {{"META-INF/MANIFEST.MF", "m"}, {"1", "text"}};
  const std::string jar = AssembleJar(y_dat, entries).value();
  const std::filesystem::path golden = std::filesystem::path(SHUXIA_TEST_DATA) / "golden" / "assembled.jar";
  if (std::getenv("SHUXIA_UPDATE_GOLDEN") != nullptr) testing::WriteBytes(golden, jar);
  EXPECT_EQ(jar, testing::ReadBytes(golden));
}

TEST(JarTemplate, RefusesWhatIsNoUsableTemplate) {
  testing::TempDir dir;
  std::string good = testing::MakeTemplate();
  std::string corrupt = good;
  corrupt[40] = static_cast<char>(corrupt[40] ^ 0x55);  // inside the first entry's data: its CRC fails
  // An archive comment holding an end record: readers that look for the end record from the back find that
  // one, in the template and in every jar made from it.
  std::string end_record = good.substr(good.size() - 22);
  std::string ambiguous = good.substr(0, good.size() - 2) + std::string("\x16\x00", 2) + end_record;
  // A second, empty end record behind an archive whose first entry has a wrong CRC: libzip's strict reading
  // takes the empty archive, the reading that volumes are copied from takes the damaged one before it.
  std::string wrong_crc = good;
  wrong_crc[14] ^= 1;
  wrong_crc[wrong_crc.find(std::string("PK\x01\x02", 4)) + 16] ^= 1;
  std::string hidden = wrong_crc + "PK\x05\x06" + std::string(18, '\0');
  // An end record whose comment holds the start of another one that runs to the end of the file: libzip's two
  // readings take one each, and the comment copied into the jars would hold an end record.
  auto empty_end_record = [](std::size_t comment_length) {
    std::string record = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    record[20] = static_cast<char>(comment_length & 0xFF);
    record[21] = static_cast<char>(comment_length >> 8);
    return record;
  };
  std::string nested = empty_end_record(30) + std::string(5, '\xC3') + empty_end_record(40) + std::string(40, '\xFF');
  // An entry name holding a NUL byte: libzip's names are C strings, so a copy would cut it short in one header.
  std::string nul_name = testing::MakeZip({{"META-INF/MANIFEST.MF", "m"}, {"A\x01B.class", "a"}});
  for (std::size_t at = 0; (at = nul_name.find("A\x01B", at)) != std::string::npos; ++at) nul_name[at + 1] = '\0';
  // An entry that asks for zip version 7.5 in both its headers: unzip and the phones skip it.
  std::string new_version = good;
  new_version[4] = new_version[new_version.find(std::string("PK\x01\x02", 4)) + 6] = '\x4B';
  // Found by fuzzing: junk between the central directory and the end record, so the directory's offset and its
  // size point to different places; the entry at the offset asks for zip 2.7 and its local header names another
  // entry.
  std::string junk_before_end = testing::Hex(
      "50 4B 03 04 14 00 08 00 00 00 00 00 00 00 66 41 E5 C1 2C 00 00 00 2C 00 00 00 07 00 00 00 00 B8 63 6C 61 73 "
      "73 CA FE BA BE 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 "
      "78 78 78 78 78 78 78 78 78 50 4B 01 02 14 00 1B 00 08 00 00 00 00 00 00 00 66 41 E5 C1 2C 00 00 00 2C 00 00 "
      "00 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 20 B8 63 6C 61 73 73 41 2E 63 6C 61 73 73 73 50 4B "
      "05 06 00 00 00 00 01 00 01 00 35 00 00 00 51 00 00 00 00 00 ");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a zip", "just some text, not an archive"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"corrupt", corrupt},
      {"end record in its comment", ambiguous},
      {"damaged archive behind an empty one", hidden},
      {"end record inside another one's comment", nested},
      {"NUL in an entry name", nul_name},
      {"needs a newer zip reader", new_version},
      {"directory offset and size disagree", junk_before_end},
      // A volume without chapters would show the template's chapter list as its own.
      {"an entry named 2", testing::MakeZip({{"META-INF/MANIFEST.MF", "m"}, {"2", "\0\0"}})},
  };
  for (const auto& c : cases) {
    Result<JarTemplate> t = JarTemplate::FromBytes(c.bytes, dir / "y.dat");
    EXPECT_EQ(t.status().kind(), ErrorKind::kBadFormat) << c.name;
    EXPECT_EQ(t.status().path(), dir / "y.dat") << c.name;
    EXPECT_FALSE(t.status().reason().empty()) << c.name;
  }
  EXPECT_EQ(JarTemplate::Load(dir / "missing").status().kind(), ErrorKind::kRead);
  EXPECT_EQ(JarTemplate::Load(dir.path()).status().kind(), ErrorKind::kNotRegularFile);
}

TEST(JarTemplate, ReplacesEntriesTheTemplateAlreadyHas) {
  std::string with_text = testing::MakeZip({{"META-INF/MANIFEST.MF", "m"}, {"1", "old"}, {"A.class", "a"}});
  JarTemplate y_dat = JarTemplate::FromBytes(with_text, "y.dat").value();
  const JarEntry entries[] = {{"1", "new"}};
  auto after = ReadEntries(AssembleJar(y_dat, entries).value());
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1], std::make_pair(std::string("1"), std::string("new")));
}

// With no manifest in the template every entry is appended, and libzip copies the template's bytes as they are
// into the new archive; the template must stay intact for the next volume.
TEST(AssembleJar, TemplateWithoutManifestStaysIntactAcrossVolumes) {
  std::string incompressible;
  for (unsigned x = 1; incompressible.size() < 400;) incompressible.push_back(static_cast<char>((x = x * 1103515245u + 12345u) >> 24));
  const std::string bytes = testing::MakeZip({{"A.class", incompressible}});
  JarTemplate y_dat = JarTemplate::FromBytes(bytes, "y.dat").value();
  const JarEntry entries[] = {{"META-INF/MANIFEST.MF", "m"}, {"0", "zero"}, {"1", "one"}};
  for (int volume = 1; volume <= 3; ++volume) {
    Result<std::string> jar = AssembleJar(y_dat, entries);
    ASSERT_TRUE(jar.ok()) << jar.status().ToString();
    EXPECT_EQ(ReadEntries(jar.value()).size(), 4u) << "volume " << volume;
    EXPECT_EQ(y_dat.bytes(), bytes) << "volume " << volume;
  }
}

}  // namespace
}  // namespace shuxia
