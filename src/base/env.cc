// What every Env offers on top of its primitives.
#include "base/env.h"

#include <cerrno>
#include <vector>

namespace shuxia {

namespace fs = std::filesystem;

bool CanWriteIn(const fs::path& directory, Env& env) {
  // Asking for permission bits is not enough: root may write anywhere but on a read-only mount, and access
  // control lists and mount options have their own say. Writing is the one reliable test.
  const fs::path probe = directory / ".shuxia-write-test";
  if (!env.WriteFileAtomically(probe, {}).ok()) return false;
  (void)env.RemoveFile(probe);  // a probe left behind is harmless; the folder was writable
  return true;
}

Status CreateDirectories(const fs::path& directory, Env& env) {
  std::vector<fs::path> missing;  // innermost first
  for (fs::path p = directory; !p.empty() && env.TypeOf(p) == EntryType::kNone; p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    bool already_exists = false;
    if (Status status = env.CreateDirectory(*it, &already_exists); !status.ok()) return status;
  }
  if (env.TypeOf(directory) != EntryType::kDirectory) {
    return Status::FromErrno(ErrorKind::kCreateDirectory, directory, ENOTDIR);
  }
  return Status();
}

}  // namespace shuxia
