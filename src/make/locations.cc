#include "make/locations.h"

#include <cerrno>
#include <vector>

// Set by the build from the install folders; this is the layout they give by default.
#ifndef SHUXIA_DATA_FROM_BIN
#define SHUXIA_DATA_FROM_BIN "../share/shuxia"
#endif

namespace shuxia {

namespace fs = std::filesystem;

fs::path InstalledDataDirectory(const fs::path& executable_directory) {
  return (executable_directory / SHUXIA_DATA_FROM_BIN).lexically_normal();
}

TemplateLocation FindTemplate(const fs::path& executable_directory, Env& env) {
  if (env.TypeOf(executable_directory / "y.dat") == EntryType::kRegular) return {executable_directory, true};
  const fs::path installed = InstalledDataDirectory(executable_directory);
  if (env.TypeOf(installed / "y.dat") == EntryType::kRegular || env.TypeOf(installed) == EntryType::kDirectory) {
    return {installed, false};
  }
  return {executable_directory, true};
}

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
