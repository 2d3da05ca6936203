// The Make operation: one press of 制作 (or one book on the command line) from a plain request to finished .jar
// volumes. The front ends copy their inputs into a MakeRequest, call Make and show the MakeOutcome; they decide
// nothing about success themselves.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/env.h"
#include "make/outcome.h"
#include "make/request.h"

namespace shuxia {

struct MakeOptions {
  Env* env = nullptr;  // null: the real file system
  std::array<std::int32_t, 4> part_sizes = kPartSizes;  // tests scale these down
  unsigned threads = 0;  // volumes built at once; 0: one per core
  // Called after each volume is finished, from the calling thread: (volumes done, volumes in all).
  std::function<void(int, int)> progress;
};

// Runs the whole road: validation, names, the work directory, the volumes. Never throws.
MakeOutcome Make(const MakeRequest& request, const MakeOptions& options = {});

}  // namespace shuxia
