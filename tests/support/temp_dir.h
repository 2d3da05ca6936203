// Test support: a fresh directory per test, and small file helpers.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace shuxia::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);
// The names in `dir`, sorted; "" for a missing directory.
std::string ListDir(const std::filesystem::path& dir);

// "\xC8\xFD" from "C8 FD".
std::string Hex(std::string_view spaced_hex);

}  // namespace shuxia::testing
