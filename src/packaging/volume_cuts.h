// Volume cuts: where a book's volumes begin and end. Every Make is planned here, whatever it asks for: the single
// volume, volumes of a fixed number of characters (the size options and --chars), volumes whose jars stay within
// a size (jar_size_cuts.h), and, on request, cuts at chapters: a volume that would end inside a chapter ends before
// a heading or at a line break near its end instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "packaging/deflate.h"
#include "packaging/jar.h"
#include "packaging/volume.h"
#include "text/chapters.h"

namespace shuxia {

// The fewest characters a volume holds (but the book's last one): a page or two of the smallest screens.
inline constexpr std::size_t kMinVolumeCharacters = 1000;

struct CutRules {
  std::size_t characters = 0;       // at most this many characters a volume; 0: no such limit
  std::uint64_t max_jar_bytes = 0;  // every jar at most this many bytes; 0: no such limit
  bool chapter_cuts = false;        // end a volume before a heading or at a line break near its end

  // Only these rules read the book's headings while planning; any other plan can be made while they are found.
  bool NeedsHeadings() const { return chapter_cuts || max_jar_bytes != 0; }
};

// One volume: characters [start, start + length) of the text.
struct VolumeCut {
  std::size_t start = 0;
  std::size_t length = 0;

  bool operator==(const VolumeCut&) const = default;
};

struct CutPlan {
  bool single = false;          // the whole text is the single, unnumbered volume
  std::vector<VolumeCut> cuts;  // the volumes in order; the single volume's is the whole text
  // Empty, or each volume's part text deflated at the book's level, where planning made it already.
  std::vector<DeflatedData> part_texts;
  std::size_t before_headings = 0;  // volumes that chapter cuts ended before a heading
  std::size_t at_line_breaks = 0;   // and at a line break
};

// Volumes of `characters` each from the start of a text of `length` characters, the last one what is left; at
// least one, so that an empty text is one empty volume. REQUIRES: characters > 0.
std::vector<VolumeCut> EvenCuts(std::size_t length, std::size_t characters);

enum class CutKind { kAsWas, kBeforeHeading, kAtLineBreak };

// Where the volume [start, end) ends with chapter cuts: when `end` is inside the text and not at a heading's
// line, just before the last heading whose line begins in the volume's final fifth; failing that, after the last
// line break in its final twentieth; otherwise at `end`. *kind says which. REQUIRES: start < end <= text.size().
std::size_t ChapterCutEnd(std::u16string_view text, std::span<const Heading> headings, std::size_t start,
                          std::size_t end, CutKind* kind);

// The volumes of `text` by `rules`:
// - no limit: the single volume, its part text deflated here (in pieces on up to `threads` threads when it is
//   large), so that it deflates while the headings are found;
// - a character limit without a byte limit: EvenCuts, each volume ended early by chapter cuts when asked;
// - a byte limit: the jars' sizes decide (PlanByJarSize), with a character limit as well when given.
// `book.headings` is read only when rules.NeedsHeadings(). The result never depends on `threads`. Fails with
// kTooMany past kMaxVolumes volumes, kTooSmall when a byte limit cannot hold a page, or what deflating or
// assembling a jar fails with.
Result<CutPlan> PlanVolumes(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                            const JarTemplate& y_dat, const CutRules& rules, unsigned threads);

}  // namespace shuxia
