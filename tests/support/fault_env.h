// FaultEnv: the real file system, except for the faults a test asks for.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "base/env.h"

namespace shuxia::testing {

class FaultEnv : public Env {
 public:
  // Reads of this path fail as if permission were denied.
  std::filesystem::path unreadable;
  // Writes fail once this many bytes in all have been written (the disk fills up); -1: never.
  std::atomic<long long> bytes_until_full{-1};
  // The Nth atomic write (1-based) fails; 0: none.
  std::atomic<int> failing_write{0};
  // The Nth atomic write throws std::bad_alloc, as when memory runs out on the way; 0: none.
  std::atomic<int> out_of_memory_write{0};
  // Directory creation fails as if permission were denied.
  bool directories_denied = false;

  std::atomic<int> writes{0};

  Status ReadFile(const std::filesystem::path& path, std::uint64_t limit, std::string* contents) override;
  Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) override;
  Status CreateDirectory(const std::filesystem::path& path, bool* already_exists) override;
  EntryType TypeOf(const std::filesystem::path& path) override { return Env::Default().TypeOf(path); }
  Status RemoveFile(const std::filesystem::path& path) override { return Env::Default().RemoveFile(path); }
};

}  // namespace shuxia::testing
