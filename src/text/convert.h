// Conversion between simplified and traditional Chinese (and the regional forms of the traditional) with OpenCC's
// standard configurations: phrases first, then characters, as the `opencc` tool does. The OpenCC library carries it
// out where the build has it; the page applies the same configurations exported as tables (conversion_tables.h).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/status.h"

namespace shuxia {

// The configurations offered: s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, t2hk.
std::span<const std::string_view> ConversionNames();

// True when `name` is one of ConversionNames() (exactly, lower case).
bool IsConversionName(std::string_view name);

// Converts texts with one configuration, loaded once.
class TextConverter {
 public:
  // Loads the configuration `name` (one of ConversionNames()). Fails with kRead, naming the configuration file
  // and OpenCC's reason, when its data cannot be loaded (a missing data package); with the tables, with kRead or
  // kBadFormat naming the table that is missing or damaged.
  static Result<TextConverter> Create(std::string_view name);

  TextConverter() = default;
  TextConverter(TextConverter&&) noexcept;
  TextConverter& operator=(TextConverter&&) noexcept;
  ~TextConverter();

  // `text` converted. Line breaks, blanks and characters without a mapping stay as they are; a lone surrogate
  // comes out as U+FFFD. REQUIRES: created by Create.
  std::u16string Convert(std::u16string_view text) const;

  // `text` converted as above, piece by piece between `marks` (offsets into `text`, ascending), each mark moved to
  // where its piece begins in the result. Phrases never span a line break, so marks at line starts change nothing
  // of the conversion; a phrase across a mark inside a line is converted in its two parts.
  std::u16string Convert(std::u16string_view text, std::span<std::size_t> marks) const;

 private:
  struct Impl;
  Impl* impl_ = nullptr;
};

}  // namespace shuxia
