// Volume assembly: one volume of a book, a jar made from the template with its part text `1`, descriptor `0`,
// manifest, volume link `3`, when it has chapters its chapter list `2`, and with a font of its own its glyph
// entries `4`, `4a0`, …. All the volumes of a book are built in volumes.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "base/status.h"
#include "packaging/font_file.h"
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
  // The sizes of the volumes' own font, in the order asked (the reader opens in the first); empty: none. The
  // font files outlive the volumes made with them.
  std::vector<const FontFile*> fonts;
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
Result<std::filesystem::path> BuildVolume(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                                          const VolumeSelector& volume, const JarTemplate& y_dat,
                                          Env& env = Env::Default());

// The bytes of the jar BuildVolume writes, made with `deflater` (at book.level). `part_text`: the volume's part
// text `1` deflated already by a deflater at that level, or null.
Result<std::string> AssembleVolume(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                                   const VolumeSelector& volume, const JarTemplate& y_dat, Deflater& deflater,
                                   const DeflatedData* part_text = nullptr);

// AssembleVolume's jar, named for messages: a failure names the jar's path in the work directory, and a jar of
// more than `max_jar_bytes` (0: no limit) fails with kTooSmall, so that a fault in the cuts never reaches a phone
// that cannot take the jar.
Result<std::string> VolumeJar(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                              const VolumeSelector& volume, const JarTemplate& y_dat, Deflater& deflater,
                              const DeflatedData* part_text, std::uint64_t max_jar_bytes);

}  // namespace shuxia
