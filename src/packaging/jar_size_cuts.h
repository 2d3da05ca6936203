// Cuts by jar size: volumes whose jars, the reader included, stay within a number of bytes, as few as that allows.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/status.h"
#include "packaging/jar.h"
#include "packaging/volume.h"
#include "packaging/volume_cuts.h"

namespace shuxia {

// The smallest jar size with which every volume of `text` surely holds kMinVolumeCharacters (or the rest of the
// book): the template, the volume's own small files at their largest for this book, and a page of text that does
// not deflate at all, with the glyphs of the page that needs the most when the volumes carry a font.
std::uint64_t SmallestJarLimit(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                               const JarTemplate& y_dat);

// The volumes of `text` whose jars are at most rules.max_jar_bytes, with at most rules.characters characters each
// when that is given, ended at chapters when asked. Without a character limit a book whose jar fits whole stays
// the single volume. Every volume is as long as fits, to within a small part of a jar, so that the book has at
// most one volume more than the fewest possible; each one's part text comes deflated in the plan. The result does
// not depend on `threads` (the helpers only work ahead). Fails with kTooMany past kMaxVolumes volumes, kTooSmall
// when a page does not fit (the reason names SmallestJarLimit), or what assembling a jar fails with.
// REQUIRES: rules.max_jar_bytes > 0.
Result<CutPlan> PlanByJarSize(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                              const JarTemplate& y_dat, const CutRules& rules, unsigned threads);

}  // namespace shuxia
