// Volume assembly: a book's text, as one volume or cut into volumes of a fixed number of characters, each a jar
// in the work directory made from the template with its part text `1`, descriptor `0`, manifest, volume link `3`
// and, when it has chapters, its chapter list `2`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "base/status.h"
#include "packaging/jar.h"
#include "packaging/volume_link.h"
#include "text/chapters.h"

namespace shuxia {

// The values every volume of one book shares.
struct VolumeBook {
  std::filesystem::path pathlood;  // the work directory: exists
  std::u16string bn;               // file stem: names the jars; REQUIRES: a valid file name
  std::u16string an;               // MIDlet base name
  std::u16string bookname;         // the title as typed
  std::u16string author;
  std::u16string maker;
  std::vector<Heading> headings;     // FindHeadings of the whole text: what the volumes' chapter lists are made of
  int level = kDefaultDeflateLevel;  // how hard our entries are deflated, 1..12
};

// Which volume: the single volume (number 0: no suffix, the whole text) or volume `number` of the `count`
// volumes of a split book, the slice of `e` characters from the 1-based position `s`.
struct VolumeSelector {
  int number = 0;
  std::int64_t s = 0;
  std::int64_t e = 0;
  int count = 1;  // REQUIRES: 1 <= number <= count <= kMaxVolumes for a numbered volume
};

// "" for the single volume, "_part_" and the number otherwise.
std::u16string VolumeSuffix(int number);

// The jar's file name: the stem, the suffix, ".jar".
std::u16string VolumeJarName(std::u16string_view bn, int number);

// Builds one volume and returns its jar's path. `source_size` is the book's size in bytes: the single volume's
// descriptor carries it (a numbered volume's carries the size of its own part text). On failure nothing is left
// under the jar's name.
Result<std::filesystem::path> BuildVolume(std::u16string_view text, std::uint64_t source_size,
                                          const VolumeBook& book, const VolumeSelector& volume,
                                          const JarTemplate& y_dat, Env& env = Env::Default());

struct MakejarOptions {
  unsigned threads = 1;  // volumes built at once
  // Called on the calling thread after each finished volume: (volumes done, volumes in all).
  std::function<void(int, int)> progress;
};

// Cuts `text` (`l` characters) into volumes of `en` characters, at least one, and builds them all. Returns the
// jars in volume order. On failure returns the first failure and removes every jar it had made.
// REQUIRES: en > 0, l == text.size(), at most kMaxVolumes volumes.
Result<std::vector<std::filesystem::path>> makejar(std::u16string_view text, std::int64_t l, std::int32_t en,
                                                   const VolumeBook& book, const JarTemplate& y_dat,
                                                   Env& env = Env::Default(), const MakejarOptions& options = {});

}  // namespace shuxia
