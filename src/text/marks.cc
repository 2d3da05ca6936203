/*
 * Carries ascending marks through a rewrite in one pass: next_ only moves forward, so the calls
 * must come in input order. MarkedLine finds its mark by binary search.
 */
#include "text/marks.h"

#include <algorithm>

#include "text/lines.h"

namespace shuxia {

void MarkMover::Copied(std::size_t from, std::size_t to, std::size_t out) {
  for (; next_ < marks_.size() && marks_[next_] < to; ++next_) {
    // A mark inside the piece keeps its distance from `from`. For example, from 10, out 4 and mark
    // 12 give 6.
    marks_[next_] = out + (marks_[next_] > from ? marks_[next_] - from : 0);
  }
}

void MarkMover::Collapsed(std::size_t, std::size_t to, std::size_t out) {
  for (; next_ < marks_.size() && marks_[next_] < to; ++next_) marks_[next_] = out;
}

bool MarkedLine(std::span<const std::size_t> marks, std::size_t line_start, std::u16string_view line) {
  const std::size_t indent = line.size() - TrimStart(line).size();
  const auto first = std::lower_bound(marks.begin(), marks.end(), line_start);
  // For a line at 100 with an indent of 2, marks 100 to 102 count.
  return first != marks.end() && *first <= line_start + indent;
}

}  // namespace shuxia
