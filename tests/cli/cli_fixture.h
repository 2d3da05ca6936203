// Runs shuxia-cli in-process in a fresh directory: an application directory holding a small template y.dat, an
// output root, and books written there in code page 936. Part sizes are scaled down so a 30-character book
// splits into several volumes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "cli/cli.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia::testing {

// 30 characters: ASCII and Chinese, a line break among them. 56 bytes in code page 936.
inline constexpr std::u16string_view kBookText = u"第1回\r\n人之初，性本善。性相近，习相远。苟不教，性乃迁。a";
inline constexpr std::uint64_t kBookBytes = 56;

// Characters per volume for 200k, 500k, 800k and 1500k: 10, 3, 4 and 1 volumes of kBookText.
inline constexpr std::array<std::int32_t, 4> kTestPartSizes = {3, 10, 8, 40};

struct CliRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// "..." in code page 936.
std::string Gbk(std::u16string_view text);

// The lines of `text`, without their line breaks.
std::vector<std::string> Lines(const std::string& text);

// Every path under `root`, relative, sorted; directories end with "/".
std::vector<std::string> Tree(const std::filesystem::path& root);

class CliTest : public ::testing::Test {
 protected:
  CliTest();

  // Runs the command with `args`; the output root stands for the current directory.
  CliRun Run(const std::vector<std::string>& args, bool is_terminal = false, Env* env = nullptr);

  // Writes a book under the temporary directory and returns its path.
  std::string WriteBook(std::string_view name, std::string_view bytes);

  TempDir tmp_;
  std::filesystem::path app_;  // holds y.dat
  std::filesystem::path out_;  // the default output root
  std::string template_bytes_ = MakeTemplate();
  std::array<std::int32_t, 4> part_sizes_ = kTestPartSizes;
  int standard_input_ = -1;  // what the book "-" is read from
};

// What the command line says on standard error about a book it made from code page 936 text, in which it found
// `chapters` headings.
std::string MadeGbk(const std::string& book, std::size_t chapters = 0);

}  // namespace shuxia::testing
