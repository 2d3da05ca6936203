/*
 * Checks the descriptor and manifest bytes against fixed golden values, and that the two writers
 * put exactly those bytes on disk or return a kWrite error naming the file they tried to write.
 */
#include "packaging/volume_files.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace shuxia {
namespace {

using testing::Hex;
using testing::ReadBytes;

TEST(VolumeDescriptor, GoldenBytes) {
  Result<std::string> bytes = VolumeDescriptorBytes(u"x", 1234, u"y", u"z");
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes.value(),
            Hex("00 01 30 00 0A E4 B9 A6 E5 90 8D EF BC 9A 78 00 01 31 00 08 31 2C 31 32 33 34 2C 78 00 00 00 0A "
                "E4 B9 A6 E5 90 8D EF BC 9A 78 00 0A E4 BD 9C E8 80 85 EF BC 9A 79 00 0A E5 88 B6 E4 BD 9C EF BC "
                "9A 7A 00 0B 3D 3D 3D 3D 5E 2D 5E 3D 3D 3D 3D"));
  EXPECT_EQ(bytes.value().size(), 79u);
}

TEST(VolumeDescriptor, DefaultMakerAndVolumeTitle) {
  std::string bytes = VolumeDescriptorBytes(u"x_part_2", 0, u"y", u"匿名").value();
  EXPECT_NE(bytes.find(Hex("00 0F E5 88 B6 E4 BD 9C EF BC 9A E5 8C BF E5 90 8D 00 0B")), std::string::npos);
  // The literal is split after \x0C so the 1 is not read into the hex escape, and find is given a
  // length of 14 because the text begins with NUL; 0x0C = 12 is the length of the twelve
  // characters that follow.
  EXPECT_NE(bytes.find("\x00\x0C" "1,0,x_part_2", 0, 14), std::string::npos);
  EXPECT_EQ(bytes.size(), 31u + 2 * 17 + 12 + 10 + 15);
}

TEST(VolumeDescriptor, TooLongForItsPrefix) {
  // 70000 units overflow a two-byte length, whose largest value is 65535.
  EXPECT_EQ(VolumeDescriptorBytes(std::u16string(70000, u'a'), 1, u"y", u"z").status().kind(),
            ErrorKind::kTooLong);
}

TEST(VolumeManifest, GoldenBytes) {
  EXPECT_EQ(VolumeManifestBytes(u"ab"),
            "Manifest-Version: 1.0\r\n"
            "MicroEdition-Configuration: CLDC-1.0\r\n"
            "MIDlet-Version: 1.06\r\n"
            "Created-By: 1.4.2 (Sun Microsystems Inc.)\r\n"
            "MIDlet-Vendor: Shuxia\r\n"
            "MicroEdition-Profile: MIDP-1.0\r\n"
            "MIDlet-1: ab, , TomeView\r\n"
            "MIDlet-Name: ab\r\n"
            "MIDlet-Info-URL: https://shuxia.test");
}

TEST(VolumeManifest, ChineseNameInUtf8AndNoCommaOrLineBreakInTheName) {
  std::string bytes = VolumeManifestBytes(u"书,名\r\n");
  // The comma turns fullwidth and CR and LF each turn into a space, so the name can neither split
  // the MIDlet-1 fields nor end the line.
  EXPECT_NE(bytes.find("MIDlet-1: 书，名  , , TomeView\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("MIDlet-Name: 书，名  \r\n"), std::string::npos);
}

TEST(WriteVolumeFiles, WholeFilesOrAnError) {
  testing::TempDir dir;
  testing::WriteBytes(dir / "0", std::string(500, 'x'));  // left by an earlier volume
  // The write replaces the 500 stale bytes whole; a kept tail would make the file longer than the
  // descriptor.
  ASSERT_TRUE(WriteVolumeDescriptor(dir.path(), u"x", 1234, u"y", u"z").ok());
  EXPECT_EQ(ReadBytes(dir / "0"), VolumeDescriptorBytes(u"x", 1234, u"y", u"z").value());
  ASSERT_TRUE(WriteVolumeManifest(dir.path(), u"ab").ok());
  EXPECT_EQ(ReadBytes(dir / "MANIFEST.MF"), VolumeManifestBytes(u"ab"));

  testing::WriteBytes(dir / "file", "");
  Status status = WriteVolumeManifest(dir / "file", u"ab");
  EXPECT_EQ(status.kind(), ErrorKind::kWrite);
  EXPECT_EQ(status.path(), dir / "file" / "MANIFEST.MF");
}

}  // namespace
}  // namespace shuxia
