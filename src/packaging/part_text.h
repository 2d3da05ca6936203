// The part text file `1`: one volume's text as UTF-16LE behind an FF FE mark, closed by one CR LF.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/env.h"
#include "base/status.h"

namespace shuxia {

// The slice of `text` that starts at the 1-based position `s` and holds at most `e` characters.
// s = 0 and e = 0 together mean the whole text; a start beyond the end, or e <= 0, gives the empty slice.
// A start below 1 counts from the first character.
std::u16string_view SliceText(std::u16string_view text, std::int64_t s, std::int64_t e);

// The file's bytes: FF FE, the text's units little-endian, 0D 00 0A 00. Size PartTextSize(text.size()).
std::string PartTextBytes(std::u16string_view text);

// The size in bytes of the part text of `units` UTF-16 units: 2 * units + 6.
constexpr std::uint64_t PartTextSize(std::uint64_t units) { return 2 * units + 6; }

// Loads the book `Filename1` and writes the slice (s, e) of its text to `Filename2`, whole or not at all.
// Returns the loader's failure (then `Filename2` is untouched) or a kWrite failure with the path and reason.
Status CSV2UNICODE(const std::filesystem::path& Filename1, const std::filesystem::path& Filename2, std::int32_t s,
                   std::int32_t e, Env& env = Env::Default());

}  // namespace shuxia
