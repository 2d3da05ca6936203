// Two shuxia-cli processes at once on one output root, converting books of the same titles: every Make gets a
// work directory of its own, and every work directory holds exactly one Make's complete jars.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr int kBooks = 12;

// Starts shuxia-cli with `args`, its standard output to `out`; returns the process id.
pid_t Start(const fs::path& cli, const std::vector<std::string>& args, const fs::path& out) {
  pid_t pid = ::fork();
  if (pid == 0) {
    FILE* f = std::freopen(out.c_str(), "w", stdout);
    if (!f) ::_exit(120);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(cli.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(cli.c_str(), argv.data());
    ::_exit(121);
  }
  return pid;
}

TEST(Concurrent, TwoProcessesNeverShareAWorkDirectory) {
  testing::TempDir dir;
  // The executable finds y.dat beside itself: give it an application directory of its own.
  const fs::path app = dir / "app";
  fs::create_directory(app);
  fs::copy_file(SHUXIA_CLI, app / "shuxia-cli");
  WriteBytes(app / "y.dat", testing::MakeTemplate());
  const fs::path out = dir / "out";
  fs::create_directory(out);

  // Each process converts books named b0 … b11 from its own folder, so every title is made twice at once.
  std::vector<pid_t> pids;
  for (int p = 0; p < 2; ++p) {
    const fs::path books = dir / ("books" + std::to_string(p));
    fs::create_directory(books);
    std::vector<std::string> args = {"--author", "a", "--size", "default", "--output-dir", out.string()};
    for (int b = 0; b < kBooks; ++b) {
      const fs::path book = books / ("b" + std::to_string(b) + ".txt");
      WriteBytes(book, std::string(2000, 'a' + static_cast<char>(p)));
      args.push_back(book.string());
    }
    pids.push_back(Start(app / "shuxia-cli", args, dir / ("stdout" + std::to_string(p))));
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  // Each process printed its work directories; together they are every directory there is, each once.
  std::map<std::string, int> printed;
  for (int p = 0; p < 2; ++p) {
    std::istringstream lines(ReadBytes(dir / ("stdout" + std::to_string(p))));
    for (std::string line; std::getline(lines, line);) {
      if (!line.ends_with(".jar")) ++printed[line];
    }
  }
  EXPECT_EQ(printed.size(), 2u * kBooks);
  for (const auto& entry : fs::directory_iterator(out)) {
    const std::string work = entry.path().string();
    EXPECT_EQ(printed[work], 1) << work;
    std::vector<std::string> jars;
    for (const auto& jar : fs::directory_iterator(entry.path())) jars.push_back(jar.path().string());
    ASSERT_EQ(jars.size(), 1u) << work;
    // One Make's text, whole: 2000 letters of one process's books, never a mixture.
    auto entries = testing::ReadEntries(ReadBytes(jars[0]));
    std::string part;
    for (auto& [name, data] : entries) {
      if (name == "1") part = data;
    }
    ASSERT_EQ(part.size(), 2u * 2000 + 6) << jars[0];
    EXPECT_TRUE(part[2] == 'a' || part[2] == 'b');
    EXPECT_EQ(part.find(part[2] == 'a' ? 'b' : 'a'), std::string::npos) << jars[0];
  }
}

}  // namespace
}  // namespace shuxia
