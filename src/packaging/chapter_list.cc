/*
 * Builds each volume's chapter list from the headings of the whole text, and writes the list as
 * the bytes the reader decodes. Locate binary-searches the headings, which must be in title_start
 * order, for those whose titles begin inside the volume, and decides whether the volume opens in
 * the middle of an earlier chapter. VolumeChapters and VolumeChapterCount both go through Locate,
 * so the count matches the list before the limit cuts it.
 */
#include "packaging/chapter_list.h"

#include <algorithm>
#include <cassert>

#include "packaging/data_output.h"
#include "text/lines.h"

namespace shuxia {
namespace {

// The headings whose title begins in [start, start + length), and the one before them, if any.
struct VolumeHeadings {
  // These are the headings whose title begins inside the volume.
  std::span<const Heading> own;
  const Heading* previous = nullptr;
  bool begins_inside_previous = false;
};

VolumeHeadings Locate(std::u16string_view text, std::span<const Heading> headings, std::size_t start,
                      std::size_t length) {
  assert(start + length <= text.size());
  auto by_title_start = [](const Heading& h, std::size_t at) { return h.title_start < at; };
  // With titles at 10, 50 and 90, start 40 and length 50, first lands on 50 and last on 90,
  // because 90 is not below 90. So own is {50}, and previous is the heading at 10.
  const auto first = std::lower_bound(headings.begin(), headings.end(), start, by_title_start);
  const auto last = std::lower_bound(first, headings.end(), start + length, by_title_start);
  VolumeHeadings found;
  found.own = std::span<const Heading>(first, last);
  // With no heading before the volume, there is no earlier chapter it could continue.
  if (first == headings.begin()) return found;
  found.previous = &*(first - 1);
  // Only blanks and line breaks before the volume's first heading (or to its end) mean the volume begins at
  // that heading, not inside the chapter before.
  const std::size_t own_text_end = found.own.empty() ? start + length : std::max(start, found.own.front().line_start);
  for (std::size_t i = start; i < own_text_end; ++i) {
    const char16_t c = text[i];
    if (!IsLineBlank(c) && c != u'\r' && c != u'\n') {
      found.begins_inside_previous = true;
      break;
    }
  }
  return found;
}

// The title is cut at `max` and then trimmed, so the result can be shorter than `max`.
std::u16string CutTitle(std::u16string_view title, std::size_t max) {
  return std::u16string(TrimBlanks(FirstCharacters(title, max)));
}

}  // namespace

std::vector<Chapter> VolumeChapters(std::u16string_view text, std::span<const Heading> headings, std::size_t start,
                                    std::size_t length) {
  const VolumeHeadings found = Locate(text, headings, start, length);
  std::vector<Chapter> chapters;
  chapters.reserve(std::min(kMaxVolumeChapters, found.own.size() + found.begins_inside_previous));
  if (found.begins_inside_previous) {
    // The title leaves room for the mark, so 27 characters plus "（续）" stay within
    // kMaxChapterTitle.
    chapters.push_back({0, CutTitle(found.previous->title, kMaxChapterTitle - kContinuedMark.size()) +
                               std::u16string(kContinuedMark)});
  }
  for (const Heading& heading : found.own) {
    // A carried-over entry counts toward the limit, leaving room for at most 65534 of the volume's
    // own headings.
    if (chapters.size() == kMaxVolumeChapters) break;
    // A heading whose line began before the volume is placed at 0.
    const std::size_t position = std::max(heading.line_start, start) - start;
    assert(position <= 0x7FFFFFFF);
    chapters.push_back({static_cast<std::int32_t>(position), CutTitle(heading.title, kMaxChapterTitle)});
  }
  return chapters;
}

std::size_t VolumeChapterCount(std::u16string_view text, std::span<const Heading> headings, std::size_t start,
                               std::size_t length) {
  const VolumeHeadings found = Locate(text, headings, start, length);
  // This is the same sum VolumeChapters would list, without its cap.
  return found.own.size() + found.begins_inside_previous;
}

std::string ChapterListBytes(std::span<const Chapter> chapters) {
  assert(chapters.size() <= kMaxVolumeChapters);
  std::string bytes;
  bytes.reserve(2 + chapters.size() * 40);
  // The count is written as writeShort would write it.
  AppendBigEndian(&bytes, static_cast<std::uint32_t>(chapters.size()), 2);
  for (const Chapter& chapter : chapters) {
    AppendBigEndian(&bytes, static_cast<std::uint32_t>(chapter.position), 4);
    // Titles are cut to 30 characters, far under writeUTF's 65535 bytes.
    const bool fits = AppendWriteUtf(&bytes, chapter.title);
    assert(fits);
    (void)fits;
  }
  return bytes;
}

}  // namespace shuxia
