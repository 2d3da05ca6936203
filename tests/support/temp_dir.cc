/*
 * Makes and removes a per-test directory under the system temp path, with small helpers to write,
 * read and list files and to turn spaced hex into bytes.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace shuxia::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "shuxia-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the pattern's own buffer is passed; with no directory
  // no test can run, hence the abort.
  char* made = ::mkdtemp(pattern.data());
  if (!made) std::abort();
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ListDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const auto& n : names) joined += (joined.empty() ? "" : " ") + n;
  return joined;
}

std::string Hex(std::string_view spaced_hex) {
  std::string bytes;
  std::istringstream in{std::string(spaced_hex)};
  // Each whitespace-separated token is read in base 16, so "C8" becomes the byte 200.
  std::string token;
  while (in >> token) bytes.push_back(static_cast<char>(std::stoi(token, nullptr, 16)));
  return bytes;
}

}  // namespace shuxia::testing
