// A book's volumes: the jars of a plan of cuts (volume_cuts.h), made on several threads and written into the
// work directory in volume order. makejar is the plain split: volumes of a fixed number of characters.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "base/status.h"
#include "base/written_files.h"
#include "packaging/jar.h"
#include "packaging/volume.h"
#include "packaging/volume_cuts.h"

namespace shuxia {

struct MakejarOptions {
  unsigned threads = 1;  // volumes built at once
  // Called on the calling thread after each finished volume: (volumes done, volumes in all).
  std::function<void(int, int)> progress;
  // A jar over this many bytes fails the volume with kTooSmall instead of being written; 0: no limit.
  std::uint64_t max_jar_bytes = 0;
};

// Builds the volumes of `plan` and returns their jars in volume order: the single volume (whose descriptor carries
// `source_size`, the book's size in bytes), or the numbered volumes 1 to n (whose descriptors carry the size of
// their own part texts). Each jar is recorded in `written` once it is written. The first failure stops the rest:
// nothing more is written, and it is returned; what was written is the record's to take away.
// REQUIRES: 1 <= plan.cuts.size() <= kMaxVolumes (1 for the single volume); plan.part_texts empty or one per cut.
Result<std::vector<std::filesystem::path>> BuildVolumes(std::u16string_view text, std::uint64_t source_size,
                                                        const VolumeBook& book, const JarTemplate& y_dat,
                                                        const CutPlan& plan, Env& env, const MakejarOptions& options,
                                                        WrittenFiles& written);

// Cuts `text` (`l` characters) into volumes of `en` characters, at least one, and builds them all. Returns the
// jars in volume order. On failure returns the first failure (kTooMany past kMaxVolumes volumes) and removes
// every jar it had made. REQUIRES: en > 0, l == text.size().
Result<std::vector<std::filesystem::path>> makejar(std::u16string_view text, std::int64_t l, std::int32_t en,
                                                   const VolumeBook& book, const JarTemplate& y_dat,
                                                   Env& env = Env::Default(), const MakejarOptions& options = {});

}  // namespace shuxia
