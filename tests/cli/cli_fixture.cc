/*
 * Helpers for the command-line tests. Gbk encodes text through iconv, MadeGbk spells the two
 * report lines the CLI prints for a GBK book, and Lines and Tree turn output and directories into
 * comparable lists. CliTest prepares an application folder holding y.dat and an output folder
 * under tmp_. Run then calls RunCli with a context built from them, capturing the exit code and
 * both streams.
 */
#include "cli_fixture.h"

#include <iconv.h>

#include <algorithm>

#include "base/utf.h"

namespace shuxia::testing {

namespace fs = std::filesystem;

std::string Gbk(std::u16string_view text) {
  std::string utf8 = TextToUtf8(text);
  iconv_t cd = iconv_open("GBK", "UTF-8");
  // Twice the UTF-8 length is ample, since GBK never needs more bytes for a character than UTF-8
  // does.
  std::string gbk(utf8.size() * 2, '\0');
  char* in = utf8.data();
  char* out = gbk.data();
  std::size_t in_left = utf8.size();
  std::size_t out_left = gbk.size();
  std::size_t converted = iconv(cd, &in, &in_left, &out, &out_left);
  iconv_close(cd);
  EXPECT_NE(converted, static_cast<std::size_t>(-1)) << "not in GBK: " << utf8;
  // Keeps only the bytes iconv wrote.
  gbk.resize(gbk.size() - out_left);
  return gbk;
}

std::string MadeGbk(const std::string& book, std::size_t chapters) {
  const std::string n = std::to_string(chapters);
  // For one chapter the second line reads "…找到 1 个章节 / 1 chapter found"; any other count takes
  // "chapters".
  return book + ": 编码 GBK / encoding GBK\n" + book + ": 找到 " + n + " 个章节 / " + n +
         (chapters == 1 ? " chapter" : " chapters") + " found\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> paths;
  std::error_code ec;
  // An error ends the walk quietly, so a missing root gives an empty list.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string relative = it->path().lexically_relative(root).string();
    // A trailing slash tells directories from files, and the sort on the next step makes the list
    // independent of the filesystem's order.
    paths.push_back(it->is_directory() ? relative + "/" : relative);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

CliTest::CliTest() : app_(tmp_ / "app"), out_(tmp_ / "out") {
  fs::create_directory(app_);
  fs::create_directory(out_);
  // Puts the template where the CLI looks for it, in its application directory.
  WriteBytes(app_ / "y.dat", template_bytes_);
}

CliRun CliTest::Run(const std::vector<std::string>& args, bool is_terminal, Env* env) {
  CliContext context;
  context.application_directory = app_;
  context.default_output_root = out_;
  context.is_terminal = is_terminal;
  context.make.part_sizes = part_sizes_;
  // Two threads are fixed so runs do not depend on the machine's core count.
  context.make.threads = 2;
  context.make.env = env;
  context.standard_input = standard_input_;
  std::ostringstream out;
  std::ostringstream err;
  CliRun run;
  run.exit_code = RunCli(args, context, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

std::string CliTest::WriteBook(std::string_view name, std::string_view bytes) {
  fs::path path = tmp_ / name;
  WriteBytes(path, bytes);
  return path.string();
}

}  // namespace shuxia::testing
