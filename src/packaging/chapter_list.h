// The chapter list `2` of a volume: where each chapter's heading begins in the volume's part text, and its title,
// written as java.io.DataOutputStream writes them so the reader reads them back with DataInputStream:
//   count    unsigned 16-bit, big-endian
//   then per chapter, in text order:
//   position 32-bit big-endian (writeInt): characters from the first one after the byte-order mark
//   title    writeUTF: 16-bit big-endian byte count, then modified UTF-8 (U+0000 as C0 80, a character beyond
//            U+FFFF as its two surrogates of three bytes each)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/chapters.h"

namespace shuxia {

// The count is an unsigned 16-bit number: a volume lists at most this many chapters.
inline constexpr std::size_t kMaxVolumeChapters = 65535;
// Titles longer than this many characters are cut; a title carried over from an earlier volume keeps its mark
// "（续）" within the same length.
inline constexpr std::size_t kMaxChapterTitle = 30;
inline constexpr std::u16string_view kContinuedMark = u"（续）";

struct Chapter {
  std::int32_t position = 0;
  std::u16string title;

  bool operator==(const Chapter&) const = default;
};

// The chapters of the volume whose text is characters [start, start + length) of `text`, whose headings
// (FindHeadings(text)) are `headings`:
// - first, when the volume begins inside a chapter (the last heading before it is in an earlier volume and text
//   other than blanks and line breaks comes before the volume's own first heading), that chapter's title and
//   "（续）" at position 0;
// - then each heading whose title begins inside the volume, at its line's start (0 when the line began in the
//   volume before).
// At most kMaxVolumeChapters, the first ones; titles cut to kMaxChapterTitle characters. Empty when the volume
// has no heading and begins inside no chapter. REQUIRES: start + length <= text.size() < 2^31.
std::vector<Chapter> VolumeChapters(std::u16string_view text, std::span<const Heading> headings, std::size_t start,
                                    std::size_t length);

// How many chapters that volume would list without the limit of kMaxVolumeChapters.
std::size_t VolumeChapterCount(std::u16string_view text, std::span<const Heading> headings, std::size_t start,
                               std::size_t length);

// The bytes of the entry. REQUIRES: at most kMaxVolumeChapters chapters, each title at most 65535 bytes of
// modified UTF-8 (VolumeChapters' lists are far within both).
std::string ChapterListBytes(std::span<const Chapter> chapters);

}  // namespace shuxia
