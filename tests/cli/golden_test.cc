// The jars (and .jad files) made without any of the text or volume options, byte for byte against golden files
// made before those options existed: they must never change what a plain command makes. With
// SHUXIA_UPDATE_GOLDEN=1 the test writes the golden files instead (only for a change meant to alter the volumes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace shuxia::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(SHUXIA_TEST_DATA) / "golden";

// Two chapters of Tang verse: 第一回 and 第二回 each before the eight poems of tang.gbk.txt.
std::string ChapterBook() {
  const std::string poems = ReadBytes(fs::path(SHUXIA_TEST_DATA) / "books" / "tang.gbk.txt");
  return Gbk(u"第一回 春\r\n") + poems + Gbk(u"\r\n第二回 秋\r\n") + poems;
}

TEST_F(CliTest, WithoutTheNewOptionsTheVolumesAreWhatTheyWere) {
  part_sizes_ = {500, 476, 780, 1400};
  const std::string book = WriteBook("唐诗.txt", ChapterBook());
  struct {
    const char* name;
    std::vector<std::string> options;
  } const cases[] = {
      {"default", {}},
      {"split", {"--size", "200k"}},
      {"ascii_level1_jad", {"--size", "800k", "--ascii-names", "--level", "1", "--jad", "--maker", "某人"}},
  };
  const bool update = std::getenv("SHUXIA_UPDATE_GOLDEN") != nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = out_ / c.name;
    std::vector<std::string> args = {book, "--author", "佚名", "--output-dir", root.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    CliRun run = Run(args);
    ASSERT_EQ(run.exit_code, kExitMade) << run.err;
    const fs::path work = root / "唐诗";
    const fs::path golden = kGolden / c.name;
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(work)) made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    if (update) {
      fs::remove_all(golden);
      fs::create_directories(golden);
      for (const std::string& name : made) WriteBytes(golden / name, ReadBytes(work / name));
      continue;
    }
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(golden)) expected.push_back(entry.path().filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(made, expected);
    for (const std::string& name : made) {
      EXPECT_TRUE(ReadBytes(work / name) == ReadBytes(golden / name)) << name << " differs from its golden file";
    }
  }
}

}  // namespace
}  // namespace shuxia::testing
