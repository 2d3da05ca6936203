// Volume cuts: where a book's volumes begin and end. By a number of characters, by the size their jars may have
// (the reader included), and, on request, at chapters: a volume that would end inside a chapter ends before a
// heading or at a line break near its end instead.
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
  // The book may stay the single, unnumbered volume when its jar fits (without a character limit only).
  bool single_allowed = false;
};

enum class CutKind { kAsWas, kBeforeHeading, kAtLineBreak };

// Where the volume [start, end) ends with chapter cuts: when `end` is inside the text and not at a heading's
// line, just before the last heading whose line begins in the volume's final fifth; failing that, after the last
// line break in its final twentieth; otherwise at `end`. *kind says which. REQUIRES: start < end <= text.size().
std::size_t ChapterCutEnd(std::u16string_view text, std::span<const Heading> headings, std::size_t start,
                          std::size_t end, CutKind* kind);

struct CutPlan {
  bool single = false;                   // the whole text is the single volume
  std::vector<VolumeCut> cuts;           // otherwise the numbered volumes, in order
  std::vector<DeflatedData> part_texts;  // with a byte limit: each volume's part text deflated (the single one's too)
  std::size_t before_headings = 0;       // volumes that chapter cuts ended before a heading
  std::size_t at_line_breaks = 0;        // and at a line break
};

// The smallest jar size with which every volume of `text` surely holds kMinVolumeCharacters (or the rest of the
// book): the template, the volume's own small files at their largest for this book, and a page of text that does
// not deflate at all.
std::uint64_t SmallestJarLimit(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                               const JarTemplate& y_dat);

// The volumes of `text` by `rules`. With a byte limit every volume is as long as fits (to within a small part of a
// jar, so that the book has at most one volume more than the fewest possible), and its part text comes deflated
// in the plan; the result does not depend on `threads` (the helpers only work ahead). Fails with kTooMany
// past kMaxVolumes volumes, kTooSmall when a page does not fit (the reason names SmallestJarLimit), or what
// assembling a jar fails with. REQUIRES: rules.characters > 0 or rules.max_jar_bytes > 0 or single_allowed.
Result<CutPlan> PlanVolumes(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                            const JarTemplate& y_dat, const CutRules& rules, unsigned threads);

}  // namespace shuxia
