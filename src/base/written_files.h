// All or nothing for the files one job writes: each file and directory is added as it is made, and unless the job
// keeps them they are taken away again, at the latest when the record goes out of scope, so that a job that fails,
// or is stopped half way by an exception, leaves nothing behind.
#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "base/env.h"

namespace shuxia {

class WrittenFiles {
 public:
  explicit WrittenFiles(Env& env) : env_(env) {}
  WrittenFiles(const WrittenFiles&) = delete;
  WrittenFiles& operator=(const WrittenFiles&) = delete;
  ~WrittenFiles();  // Discard(), unless kept

  // Records a file written, or a directory made (taken away only when it is left empty). Safe from several
  // threads at once.
  void AddFile(const std::filesystem::path& path);
  void AddDirectory(const std::filesystem::path& path);

  // The job is finished: nothing recorded so far is taken away.
  void Keep();

  // Removes every file recorded, then every directory recorded that is left empty, the last made first, and
  // forgets them. Never fails: what cannot be removed stays.
  void Discard();

 private:
  Env& env_;
  std::mutex mu_;
  std::vector<std::filesystem::path> files_;        // guarded by mu_
  std::vector<std::filesystem::path> directories_;  // guarded by mu_
};

}  // namespace shuxia
