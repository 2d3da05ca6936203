/*
 * Tests how the program finds its template y.dat and how it probes and makes folders. FindTemplate
 * prefers a regular file beside the program over one in share/shuxia beside bin, and when neither
 * exists it reports where the template belongs. CanWriteIn tests a folder by writing in it and
 * must leave no file behind. CreateDirectories builds missing parents and, on failure, reports the
 * path it could not make and the system's reason. Failures are produced by passing
 * testing::FaultEnv in place of Env::Default().
 */
#include "make/locations.h"

#include <gtest/gtest.h>

#include "support/fault_env.h"
#include "support/temp_dir.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;
using testing::ListDir;
using testing::WriteBytes;

// A program folder bin/ beside share/shuxia/, as the install rules lay them out.
class LocationsTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  fs::path bin_ = dir_ / "bin";
  fs::path data_ = dir_ / "share" / "shuxia";
};

TEST_F(LocationsTest, TheInstalledDataFolderIsShareShuxiaBesideBin) {
  // The data folder is share/shuxia under the parent of the program folder, and a trailing slash
  // on the program folder makes no difference.
  EXPECT_EQ(InstalledDataDirectory("/usr/bin"), fs::path("/usr/share/shuxia"));
  EXPECT_EQ(InstalledDataDirectory("/opt/shuxia/bin/"), fs::path("/opt/shuxia/share/shuxia"));
}

TEST_F(LocationsTest, TheTemplateBesideTheProgramComesFirst) {
  struct Case {
    const char* name;
    bool beside;           // bin/y.dat
    bool installed;        // share/shuxia/y.dat
    bool data_folder;      // share/shuxia/ exists
    bool expect_portable;  // found (or to be reported) beside the program
  } cases[] = {
      {"portable copy", true, false, false, true},
      {"installed copy", false, true, true, false},
      {"both: the portable copy wins", true, true, true, true},
      {"installed, template lost: reported where it belongs", false, false, true, false},
      {"nothing at all: reported beside the program", false, false, false, true},
  };
  // Each case gets a fresh TempDir, so no case sees another case's files.
  for (const Case& c : cases) {
    testing::TempDir dir;
    const fs::path bin = dir / "bin";
    const fs::path data = dir / "share" / "shuxia";
    fs::create_directories(bin);
    // Whether share/shuxia exists decides where a missing template is reported: there if the
    // installed layout is present, beside the program otherwise.
    if (c.data_folder) fs::create_directories(data);
    if (c.beside) WriteBytes(bin / "y.dat", "PK");
    if (c.installed) WriteBytes(data / "y.dat", "PK");
    const TemplateLocation location = FindTemplate(bin, Env::Default());
    EXPECT_EQ(location.portable, c.expect_portable) << c.name;
    EXPECT_EQ(location.directory, c.expect_portable ? bin : data) << c.name;
  }
}

// A directory called y.dat beside the program is passed over, and the installed file is found
// instead.
TEST_F(LocationsTest, AFolderNamedYDatIsNoTemplate) {
  fs::create_directories(bin_ / "y.dat");
  fs::create_directories(data_);
  WriteBytes(data_ / "y.dat", "PK");
  const TemplateLocation location = FindTemplate(bin_, Env::Default());
  EXPECT_FALSE(location.portable);
  EXPECT_EQ(location.directory, data_);
}

TEST_F(LocationsTest, CanWriteInProbesAndLeavesNothing) {
  fs::create_directories(bin_);
  EXPECT_TRUE(CanWriteIn(bin_, Env::Default()));
  // The probe file is removed after a successful write.
  EXPECT_EQ(ListDir(bin_), "");
  EXPECT_FALSE(CanWriteIn(dir_ / "missing", Env::Default()));

  testing::FaultEnv read_only;
  // Failing the first write fails the probe itself, and even then nothing is left in the folder.
  read_only.failing_write = 1;
  EXPECT_FALSE(CanWriteIn(bin_, read_only));
  EXPECT_EQ(ListDir(bin_), "");
}

TEST_F(LocationsTest, CreateDirectoriesMakesTheMissingParents) {
  const fs::path shelf = dir_ / "home" / "Documents" / "书匣";
  ASSERT_TRUE(CreateDirectories(shelf, Env::Default()).ok());
  EXPECT_TRUE(fs::is_directory(shelf));
  // A file put inside, to show that the second call leaves the existing folder and its contents
  // alone.
  WriteBytes(shelf / "kept.txt", "mine");
  // Once there, it is left as it is.
  ASSERT_TRUE(CreateDirectories(shelf, Env::Default()).ok());
  EXPECT_EQ(ListDir(shelf), "kept.txt");
}

TEST_F(LocationsTest, CreateDirectoriesNamesWhatFailed) {
  WriteBytes(dir_ / "file", "in the way");
  // A regular file on the path fails with kCreateDirectory, names the requested path and quotes
  // the system's "Not a directory".
  Status in_the_way = CreateDirectories(dir_ / "file" / "书匣", Env::Default());
  EXPECT_EQ(in_the_way.kind(), ErrorKind::kCreateDirectory);
  EXPECT_EQ(in_the_way.path(), dir_ / "file" / "书匣");
  EXPECT_EQ(in_the_way.reason(), "Not a directory");

  // When the target itself is an existing file, that file is the path named.
  Status a_file = CreateDirectories(dir_ / "file", Env::Default());
  EXPECT_EQ(a_file.path(), dir_ / "file");
  EXPECT_EQ(a_file.reason(), "Not a directory");

  testing::FaultEnv denied;
  denied.directories_denied = true;
  Status status = CreateDirectories(dir_ / "home" / "Documents" / "书匣", denied);
  EXPECT_EQ(status.kind(), ErrorKind::kCreateDirectory);
  // With creation denied, the path named is the first missing directory, and nothing at all is
  // created.
  EXPECT_EQ(status.path(), dir_ / "home");  // the first one that had to be made
  EXPECT_EQ(status.reason(), "Permission denied");
  EXPECT_FALSE(fs::exists(dir_ / "home"));
}

}  // namespace
}  // namespace shuxia
