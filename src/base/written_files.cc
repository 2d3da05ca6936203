/*
 * Records the paths a job writes under one mutex and removes them unless Keep has emptied both
 * lists first; the destructor falls back on Discard.
 */
#include "base/written_files.h"

namespace shuxia {

WrittenFiles::~WrittenFiles() {
  try {
    Discard();
  } catch (...) {  // memory ran out while paths were copied: nothing more can be done here
  }
}

void WrittenFiles::AddFile(const std::filesystem::path& path) {
  std::lock_guard lock(mu_);
  files_.push_back(path);
}

void WrittenFiles::AddDirectory(const std::filesystem::path& path) {
  std::lock_guard lock(mu_);
  directories_.push_back(path);
}

void WrittenFiles::Keep() {
  std::lock_guard lock(mu_);
  files_.clear();
  directories_.clear();
}

void WrittenFiles::Discard() {
  std::lock_guard lock(mu_);
  for (const std::filesystem::path& file : files_) (void)env_.RemoveFile(file);
  // Directories are tried newest first, so a child made inside its parent goes before the parent,
  // which can then be empty.
  for (auto it = directories_.rbegin(); it != directories_.rend(); ++it) (void)env_.RemoveEmptyDirectory(*it);
  files_.clear();
  directories_.clear();
}

}  // namespace shuxia
