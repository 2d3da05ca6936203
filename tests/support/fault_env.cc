/*
 * Passes each file operation to Env::Default() unless a fault set in FaultEnv's fields matches: an
 * unreadable path, a numbered failing or throwing write, a write byte budget, or denied
 * directories.
 */
#include "support/fault_env.h"

#include <cerrno>
#include <new>

namespace shuxia::testing {

Status FaultEnv::ReadFile(const std::filesystem::path& path, std::uint64_t limit, std::string* contents) {
  if (!unreadable.empty() && path == unreadable) {
    contents->clear();
    return Status::FromErrno(ErrorKind::kRead, path, EACCES);
  }
  return Env::Default().ReadFile(path, limit, contents);
}

Status FaultEnv::WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  // Every call counts, even ones that then fail, so N names the Nth attempt; failing_write wins
  // when both fields name the same N.
  int n = ++writes;
  if (failing_write != 0 && n == failing_write) return Status::FromErrno(ErrorKind::kWrite, path, EIO);
  if (out_of_memory_write != 0 && n == out_of_memory_write) throw std::bad_alloc();
  long long left = bytes_until_full.load();
  if (left >= 0) {
    if (static_cast<long long>(bytes.size()) > left) {
      // The budget drops to 0 so later non-empty writes fail too: with 100 bytes left, 60 leaves
      // 40 and a 50-byte write then fails.
      bytes_until_full = 0;
      return Status::FromErrno(ErrorKind::kWrite, path, ENOSPC);
    }
    bytes_until_full -= static_cast<long long>(bytes.size());
  }
  return Env::Default().WriteFileAtomically(path, bytes);
}

Status FaultEnv::CreateDirectory(const std::filesystem::path& path, bool* already_exists) {
  if (directories_denied) {
    *already_exists = false;
    return Status::FromErrno(ErrorKind::kCreateDirectory, path, EACCES);
  }
  return Env::Default().CreateDirectory(path, already_exists);
}

}  // namespace shuxia::testing
