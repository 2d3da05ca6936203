// Positions in a text carried through an operation that rewrites it piece by piece (conversion, reflow, tidy), so
// that a chapter that a book names at a position is still at its heading afterwards.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace shuxia {

// Moves marks (offsets into the input, ascending) to the offsets of the output, in place, as the operation tells
// it how each piece of the input became output. The pieces are told in input order and cover the input.
class MarkMover {
 public:
  explicit MarkMover(std::span<std::size_t> marks) : marks_(marks) {}

  // The input [from, to) became the output from `out` on, character for character.
  void Copied(std::size_t from, std::size_t to, std::size_t out);
  // The input [from, to) became output of another length, or none: its marks go to `out`.
  void Collapsed(std::size_t from, std::size_t to, std::size_t out);
  // The input ended at `from`: the marks at or past it go to `out`, the output's end.
  void Ended(std::size_t out) { Collapsed(0, static_cast<std::size_t>(-1), out); }

 private:
  std::span<std::size_t> marks_;
  std::size_t next_ = 0;  // the first mark not yet moved
};

// True when a mark in `marks` (ascending) falls on `line_start` or on the blanks that indent the line `line`
// beginning there: the line is where a chapter begins.
bool MarkedLine(std::span<const std::size_t> marks, std::size_t line_start, std::u16string_view line);

}  // namespace shuxia
