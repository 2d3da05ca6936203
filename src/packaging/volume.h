// Volume assembly: a book's text, as one volume or cut into volumes of a fixed number of characters, each a jar
// in the work directory made from the template with its part text `1`, descriptor `0`, manifest, volume link `3`
// and, when it has chapters, its chapter list `2`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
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

// The single volume with its part text deflated already (at book.level); fails with kTooSmall, writing nothing,
// when its jar would be over `max_jar_bytes` (0: no limit).
Result<std::filesystem::path> BuildSingleVolume(std::u16string_view text, std::uint64_t source_size,
                                                const VolumeBook& book, const JarTemplate& y_dat,
                                                const DeflatedData& part_text, std::uint64_t max_jar_bytes,
                                                Env& env = Env::Default());

// The bytes of the jar BuildVolume writes, made with `deflater` (at book.level). `part_text`: the volume's part
// text `1` deflated already by a deflater at that level, or null.
Result<std::string> AssembleVolume(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                                   const VolumeSelector& volume, const JarTemplate& y_dat, Deflater& deflater,
                                   const DeflatedData* part_text = nullptr);

// One volume of a split book: characters [start, start + length) of the text.
struct VolumeCut {
  std::size_t start = 0;
  std::size_t length = 0;

  bool operator==(const VolumeCut&) const = default;
};

struct MakejarOptions {
  unsigned threads = 1;  // volumes built at once
  // Called on the calling thread after each finished volume: (volumes done, volumes in all).
  std::function<void(int, int)> progress;
  // A jar over this many bytes fails the volume with kTooSmall instead of being written; 0: no limit.
  std::uint64_t max_jar_bytes = 0;
};

// Builds the numbered volumes `cuts` (1 to n, in order) of `text` and returns their jars in volume order.
// `part_texts`: empty, or each volume's part text deflated already at book.level. On failure returns the first
// failure and removes every jar it had made. REQUIRES: 1 <= cuts.size() <= kMaxVolumes, part_texts empty or one
// per cut.
Result<std::vector<std::filesystem::path>> BuildVolumes(std::u16string_view text, const VolumeBook& book,
                                                        const JarTemplate& y_dat, std::span<const VolumeCut> cuts,
                                                        std::span<const DeflatedData> part_texts, Env& env,
                                                        const MakejarOptions& options);

// Cuts `text` (`l` characters) into volumes of `en` characters, at least one, and builds them all. Returns the
// jars in volume order. On failure returns the first failure and removes every jar it had made.
// REQUIRES: en > 0, l == text.size(), at most kMaxVolumes volumes.
Result<std::vector<std::filesystem::path>> makejar(std::u16string_view text, std::int64_t l, std::int32_t en,
                                                   const VolumeBook& book, const JarTemplate& y_dat,
                                                   Env& env = Env::Default(), const MakejarOptions& options = {});

}  // namespace shuxia
